// --transcribetest <file>…: the dictation's transcription chain on each file in turn, one
// JSON line per file with the text, the engine and the time taken.
#include "checks/check_app.h"
#include "checks/command_line.h"
#include "checks/console.h"
#include "checks/dictation_checks.h"
#include "checks/user_account.h"

#include "audio/local_whisper.h"
#include "audio/transcriber.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace checks {

QCoro::Task<int> transcribeCheck(QStringList files)
{
    co_await startUserAccount();
    co_await prepareLocalWhisper();
    for (const QString &file : files) {
        QElapsedTimer elapsed;
        elapsed.start();
        QJsonObject entry{{QStringLiteral("file"), QFileInfo(file).fileName()}};
        if (!QFileInfo(file).isFile()) {
            // Said as it is: no service was asked, so none failed to answer.
            entry.insert(QStringLiteral("error"), QStringLiteral("fichier introuvable"));
            entry.insert(QStringLiteral("seconds"), 0);
            printLine(QString::fromUtf8(QJsonDocument(entry).toJson(QJsonDocument::Compact)));
            continue;
        }
        const auto transcript = co_await Transcriber::transcribeReporting(file, &LocalWhisper::shared());
        if (transcript) {
            entry.insert(QStringLiteral("text"), transcript->text);
            entry.insert(
                QStringLiteral("engine"), engineName(transcript->engine == Transcriber::Engine::local));
        } else {
            entry.insert(QStringLiteral("error"), transcript.failure().message());
        }
        // Two decimals, halves away from zero.
        entry.insert(QStringLiteral("seconds"), std::round(double(elapsed.elapsed()) / 1000 * 100) / 100);
        // QJsonObject keeps its keys sorted, which is the order the line is read in.
        printLine(QString::fromUtf8(QJsonDocument(entry).toJson(QJsonDocument::Compact)));
    }
    co_return 0;
}

int runTranscribeCheck(CheckStart start)
{
    const auto app = makeCheckApp(start.argc, start.argv, CheckDisplay::none);
    QStringList files;
    for (const QString &argument : args().arguments().mid(start.at + 1))
        files.append(QDir::current().absoluteFilePath(argument));
    return QCoro::waitFor(transcribeCheck(files));
}

} // namespace checks
