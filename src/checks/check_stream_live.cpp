// --streamlive <file>: a live experiment against the real relay with the user's account. It
// times the wait after the key's release when the whole recording is sent at once, and when
// it is cut at pauses into pieces sent while the user speaks (only the tail is left at the
// release), then measures what names read from the screen change in the transcription and
// in the clean-up. Observations only.
#include "checks/check_app.h"
#include "checks/command_line.h"
#include "checks/console.h"
#include "checks/dictation_checks.h"

#include "account/account.h"
#include "audio/relay/relay.h"
#include "audio/streamer.h"
#include "audio/transcriber.h"
#include "platform/audio_file_decoder.h"
#include "platform/clock.h"
#include "store/app_kind.h"
#include "store/prefs.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <QCoro/QCoroTimer>

#include <chrono>

namespace checks {

namespace {

// Counts of samples, every file taken as 16 kHz mono.
constexpr qint64 firstAttempt = 112000;
constexpr qint64 step = 8000;
constexpr qint64 liveEarliestCut = 80000;
constexpr qint64 forcedCut = 320000;
constexpr std::chrono::seconds relayTimeout{30};

const QStringList sampleNames{QStringLiteral("Maxence"), QStringLiteral("Solène"),
    QStringLiteral("ShopNimbo"), QStringLiteral("Aurélien")};

QString secondsSince(const QDateTime &since, const platform::Clock &clock)
{
    return QString::number(double(since.msecsTo(clock.now())) / 1000, 'f', 2);
}

// The relay's text for a written file, or "ÉCHEC".
QCoro::Task<QString> transcribedFile(QString file, QString vocabulary)
{
    const auto text = co_await Relay::transcribe(file, Prefs::language(), vocabulary, relayTimeout);
    co_return text ? *text : QStringLiteral("ÉCHEC");
}

// The relay's text for these samples, or "ÉCHEC"; nothing when no piece file could be written.
QCoro::Task<std::optional<QString>> transcribed(std::vector<float> samples, QString vocabulary)
{
    const std::optional<QString> piece = Streamer::write(samples);
    if (!piece)
        co_return std::nullopt;
    const QString text = co_await transcribedFile(*piece, vocabulary);
    QFile::remove(*piece);
    co_return text;
}

// Removes the whole-file copy however the check ends.
struct RemovedAtEnd {
    QString file;
    ~RemovedAtEnd() { QFile::remove(file); }
};

QCoro::Task<bool> accountConnects()
{
    Account &account = Account::shared();
    account.start();
    for (int i = 0; i < 40 && !account.state().isConnected(); ++i)
        co_await QCoro::sleepFor(std::chrono::milliseconds(250));
    co_return account.state().isConnected();
}

int pieceNotWritten()
{
    printLine(QStringLiteral("ÉCHEC : morceau impossible à écrire"));
    return 1;
}

} // namespace

QCoro::Task<int> streamLive(QString file, const platform::Clock &clock)
{
    const bool connected = co_await accountConnects();
    printLine(QStringLiteral("compte connecté : ") + truth(connected));

    const auto audio = platform::decodeAudioFileFloat(file);
    if (!audio || audio->channels < 1 || audio->samples.empty()) {
        printLine(QStringLiteral("fichier illisible"));
        co_return 1;
    }
    // The first channel, read as it is: every count below is taken at 16 kHz.
    std::vector<float> samples;
    samples.reserve(audio->samples.size() / size_t(audio->channels));
    for (size_t i = 0; i < audio->samples.size(); i += size_t(audio->channels))
        samples.push_back(audio->samples[i]);
    const auto length = qint64(samples.size());
    printLine(QStringLiteral("durée : ") + number(double(length) / 16000) + QStringLiteral(" s"));

    // The whole file at the release. Recording writes the take's file while the user speaks,
    // so its copy is written before the release is noted, and the same copy serves again
    // for the names below: only the sending is timed.
    const std::optional<QString> wholeFile = Streamer::write(samples);
    if (!wholeFile)
        co_return pieceNotWritten();
    const RemovedAtEnd wholeCopy{*wholeFile};
    QDateTime release = clock.now();
    const QString whole = co_await transcribedFile(*wholeFile, Prefs::vocabulary());
    printLine(QStringLiteral("ENTIER : ") + secondsSince(release, clock)
        + QStringLiteral(" s après le relâchement"));

    // The streamer's cuts, replayed at its rhythm.
    std::vector<std::vector<float>> pieces;
    qint64 cut = 0;
    for (qint64 position = firstAttempt; position <= length; position += step) {
        const std::vector<float> pending(samples.begin() + cut, samples.begin() + position);
        if (const auto at
            = Streamer::splitPoint(pending, liveEarliestCut, qint64(pending.size()) >= forcedCut)) {
            pieces.emplace_back(samples.begin() + cut, samples.begin() + cut + *at);
            cut += *at;
        }
    }
    // Sent while the user still speaks: not timed.
    QStringList texts;
    for (const std::vector<float> &piece : pieces) {
        const auto text = co_await transcribed(piece, Prefs::vocabulary());
        if (!text)
            co_return pieceNotWritten();
        texts.append(*text);
    }
    release = clock.now();
    const std::vector<float> tail(samples.begin() + cut, samples.end());
    const auto tailText = co_await transcribed(tail, Prefs::vocabulary());
    if (!tailText)
        co_return pieceNotWritten();
    texts.append(*tailText);
    printLine(QString::asprintf(
                  "PAR MORCEAUX (%d + la fin de %.1f s) : ", int(pieces.size()), double(length - cut) / 16000)
        + secondsSince(release, clock) + QStringLiteral(" s après le relâchement"));

    QDateTime started = clock.now();
    const QString namesVocabulary
        = Prefs::vocabulary() + QStringLiteral(", ") + sampleNames.join(QStringLiteral(", "));
    const QString withNames = co_await transcribedFile(*wholeFile, namesVocabulary);
    printLine(
        QStringLiteral("ENTIER + noms de l'écran : ") + secondsSince(started, clock) + QStringLiteral(" s"));

    const AppKind messaging = app_kind::of(QStringLiteral("slack"), std::nullopt);
    started = clock.now();
    const Transcriber::Polished cleaned = co_await Transcriber::polishReporting(whole, messaging, QString());
    printLine(QStringLiteral("NETTOYAGE : ") + secondsSince(started, clock) + QStringLiteral(" s"));
    printLine(QStringLiteral("avec les noms : ") + withNames);
    printLine(QStringLiteral("nettoyé : ")
        + QString(cleaned.text).replace(QLatin1Char('\n'), QStringLiteral(" / ")));

    Transcriber::setScreenNames(sampleNames);
    const Transcriber::Polished cleanedWithNames
        = co_await Transcriber::polishReporting(withNames, messaging, QString());
    printLine(QStringLiteral("nettoyé avec les noms : ")
        + QString(cleanedWithNames.text).replace(QLatin1Char('\n'), QStringLiteral(" / ")));
    printLine(QStringLiteral("texte entier : ") + whole);
    printLine(QStringLiteral("par morceaux : ") + texts.join(QStringLiteral(" | ")));
    co_return 0;
}

int runStreamLive(CheckStart start)
{
    const auto app = makeCheckApp(start.argc, start.argv, CheckDisplay::none);
    return QCoro::waitFor(streamLive(
        QDir::current().absoluteFilePath(args().arguments().at(start.at + 1)), platform::Clock::system()));
}

} // namespace checks
