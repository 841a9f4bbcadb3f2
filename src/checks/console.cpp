/*
 * Routes check output to standard output or to a test sink, formats verdict lines, times and
 * numbers, and waits by turning an event loop. The sink is one function-local static: setLineSink
 * replaces it and registers a reset that clears it, and printLine reads it on every call.
 */
#include "checks/console.h"

#include "platform/reset_registry.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <charconv>
#include <cmath>
#include <cstdio>

namespace checks {

namespace {

std::function<void(const QString &)> &lineSink()
{
    static std::function<void(const QString &)> sink;
    return sink;
}

} // namespace

void setLineSink(std::function<void(const QString &)> sink)
{
    lineSink() = std::move(sink);
    // A test's sink is forgotten after it, and standard output has the lines again.
    platform::resets::record(&lineSink(), [] { lineSink() = nullptr; });
}

void printLine(const QString &line)
{
    if (lineSink()) {
        lineSink()(line);
        return;
    }
    // The newline is part of the same write, and the flush runs on every line.
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

void say(const QStringList &items)
{
    printLine(items.join(QLatin1Char(' ')));
}

void check(bool condition, const QString &label, int &failures)
{
    if (!condition)
        ++failures;
    printLine((condition ? QStringLiteral("OK     ") : QStringLiteral("ÉCHEC  ")) + label);
}

int verdict(int failures)
{
    printLine(failures == 0 ? QStringLiteral("TOUT EST BON") : QStringLiteral("%1 ÉCHEC(S)").arg(failures));
    // Any nonzero failure count gives exit code 1; for example 3 prints "3 ÉCHEC(S)".
    return failures == 0 ? 0 : 1;
}

void spin(double seconds)
{
    QEventLoop loop;
    // Seconds are rounded to whole milliseconds: 0.25 gives 250 ms.
    QTimer::singleShot(
        std::chrono::milliseconds(qint64(std::llround(seconds * 1000))), &loop, &QEventLoop::quit);
    loop.exec();
}

QString t(double seconds)
{
    // Rounded to the tenth first, so that 59.96 s reads 01:00.0 and never 00:60.0.
    const qint64 tenths = std::llround(seconds * 10);
    // 125.04 s gives 1250 tenths: 1250 / 600 = 2 minutes and 50 tenths left, printed as "02:05.0"
    // because the seconds field is padded to four characters.
    return QString::asprintf("%02lld:%04.1f", tenths / 600, double(tenths % 600) / 10);
}

std::vector<float> tone(double seconds)
{
    // The sample count is truncated: 0.5 s gives 8000 samples. Steps of 0.06 radian at 16000
    // samples per second make about 153 Hz.
    const auto count = size_t(seconds * 16000);
    std::vector<float> samples(count);
    for (size_t i = 0; i < count; ++i)
        samples[i] = float(std::sin(double(i) * 0.06)) * 0.3f;
    return samples;
}

namespace {

// The shortest text that reads back as the same value, with ".0" on whole numbers.
template <typename Real> QString shortestNumber(Real value)
{
    char buffer[64];
    // Without a format argument, to_chars writes the shortest text that reads back as the same
    // value of that type, which is why the float overload gives "0.3".
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    QString text = QString::fromLatin1(buffer, result.ptr - buffer);
    // Only finite values lacking both '.' and 'e' gain ".0": 8 becomes "8.0", while "1e+20", "inf"
    // and "nan" stay as written.
    if (std::isfinite(value) && !text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
        text += QStringLiteral(".0");
    return text;
}

} // namespace

QString number(double value)
{
    return shortestNumber(value);
}

QString number(float value)
{
    return shortestNumber(value);
}

QString verdictWord(bool ok)
{
    return ok ? QStringLiteral("OK") : QStringLiteral("ÉCHEC");
}

QString truth(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

QString listLiteral(const QStringList &texts)
{
    QStringList quoted;
    for (const QString &text : texts)
        quoted.append(QLatin1Char('"') + text + QLatin1Char('"'));
    return QLatin1Char('[') + quoted.join(QStringLiteral(", ")) + QLatin1Char(']');
}

} // namespace checks
