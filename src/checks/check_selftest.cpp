// --selftest <file>: one recording through the two stages of a dictation, transcription and
// clean-up, with the user's own settings and account; PL_KIND and PL_TARGET choose the
// writing style and the translation.
#include "checks/check_app.h"
#include "checks/command_line.h"
#include "checks/console.h"
#include "checks/dictation_checks.h"
#include "checks/user_account.h"

#include "audio/local_whisper.h"
#include "audio/transcriber.h"
#include "store/prefs.h"

#include <QDir>
#include <QElapsedTimer>

namespace checks {

namespace {

AppKind kindFromEnvironment()
{
    const QString kind = qEnvironmentVariable("PL_KIND");
    if (kind == QStringLiteral("messages"))
        return AppKind::messages;
    if (kind == QStringLiteral("email"))
        return AppKind::email;
    return AppKind::other;
}

// PL_TARGET when set, even empty (no translation); the user's setting otherwise.
QString targetFromEnvironment()
{
    if (qEnvironmentVariableIsSet("PL_TARGET"))
        return qEnvironmentVariable("PL_TARGET");
    return Prefs::translateTo();
}

QString seconds(qint64 ms)
{
    return QString::number(double(ms) / 1000, 'f', 2);
}

} // namespace

QCoro::Task<int> selfTest(QString file)
{
    co_await startUserAccount();
    co_await prepareLocalWhisper();
    QElapsedTimer elapsed;
    elapsed.start();
    const auto transcript = co_await Transcriber::transcribeReporting(file, &LocalWhisper::shared());
    if (!transcript) {
        printLine(QStringLiteral("ÉCHEC : ") + transcript.failure().message());
        co_return 0;
    }
    const qint64 transcribedMs = elapsed.elapsed();
    const AppKind kind = kindFromEnvironment();
    const QString target = targetFromEnvironment();
    const Transcriber::Polished polished
        = co_await Transcriber::polishReporting(transcript->text, kind, target);
    const qint64 cleanedMs = elapsed.elapsed() - transcribedMs;
    printLine(QStringLiteral("MOTEUR : ") + engineName(transcript->engine == Transcriber::Engine::local));
    printLine(
        QStringLiteral("BRUT (") + seconds(transcribedMs) + QStringLiteral(" s) : ") + transcript->text);
    printLine(QStringLiteral("PROPRE (+") + seconds(cleanedMs) + QStringLiteral(" s) : ") + polished.text);
    co_return 0;
}

int runSelfTest(CheckStart start)
{
    const auto app = makeCheckApp(start.argc, start.argv, CheckDisplay::none);
    return QCoro::waitFor(selfTest(QDir::current().absoluteFilePath(args().arguments().at(start.at + 1))));
}

} // namespace checks
