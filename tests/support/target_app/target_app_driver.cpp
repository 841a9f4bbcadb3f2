#include "support/target_app/target_app_driver.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcessEnvironment>
#include <QThread>

namespace test_support {

TargetApp::~TargetApp()
{
    stop();
}

bool TargetApp::start(const QStringList &arguments, const QStringList &environment, int timeoutMs)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    for (const QString &entry : environment)
        env.insert(entry.section(u'=', 0, 0), entry.section(u'=', 1));
    process_.setProcessEnvironment(env);
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(QStringLiteral(PARLIO_TEST_TARGET), arguments);
    if (!process_.waitForStarted(timeoutMs))
        return false;
    const std::optional<QString> ready = waitForPrefix(QStringLiteral("ready "), timeoutMs);
    if (!ready)
        return false;
    windowId_ = ready->section(u' ', 1, 1).toULongLong();
    return true;
}

void TargetApp::stop()
{
    if (process_.state() == QProcess::NotRunning)
        return;
    process_.write("quit\n");
    if (!process_.waitForFinished(2000)) {
        process_.kill();
        process_.waitForFinished(2000);
    }
}

void TargetApp::readAvailable()
{
    partial_ += process_.readAllStandardOutput();
    qsizetype end = 0;
    while ((end = partial_.indexOf('\n')) >= 0) {
        lines_ << QString::fromUtf8(partial_.left(end));
        partial_.remove(0, end + 1);
    }
}

std::optional<QString> TargetApp::waitFor(const std::function<bool(const QString &)> &accept, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (true) {
        readAvailable();
        while (consumed_ < lines_.size()) {
            const QString line = lines_.at(consumed_++);
            if (accept(line))
                return line;
        }
        if (deadline.hasExpired() || process_.state() == QProcess::NotRunning)
            return std::nullopt;
        // Our own event loop keeps running: the target may be asking us for the clipboard.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        process_.waitForReadyRead(1);
    }
}

std::optional<QString> TargetApp::waitForPrefix(const QString &prefix, int timeoutMs)
{
    return waitFor([&](const QString &line) { return line.startsWith(prefix); }, timeoutMs);
}

bool TargetApp::command(const QString &line, int timeoutMs)
{
    const QString name = line.section(u' ', 0, 0);
    process_.write(line.toUtf8() + '\n');
    const std::optional<QString> answer
        = waitFor([&](const QString &l) { return l == u"ok " + name || l == u"error " + name; }, timeoutMs);
    return answer && answer->startsWith(u"ok ");
}

QString TargetApp::editableText() const
{
    for (qsizetype i = lines_.size() - 1; i >= 0; --i) {
        if (lines_.at(i).startsWith(u"text editable "))
            return unquote(lines_.at(i));
    }
    return {};
}

QString TargetApp::unquote(const QString &line)
{
    const qsizetype open = line.indexOf(u'[');
    if (open < 0)
        return {};
    const QJsonDocument doc = QJsonDocument::fromJson(line.mid(open).toUtf8());
    return doc.array().at(0).toString();
}

} // namespace test_support
