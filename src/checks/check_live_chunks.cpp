/*
 * Replays a recording through a LiveTrack to show how it is cut into slices. The file is read as
 * float samples and pushed in 4096-frame blocks on a clock frozen at one instant. The track's
 * chunk and silence callbacks fill a mutex-guarded Log, which is then printed in start order with
 * a summary. For recordings of 50 s or more, two control replays follow: one paused until half the
 * length, and one whose time stamps jump 5 s ahead at 25 s. Slice files and the scratch folder are
 * removed unless a folder was given.
 */
#include "checks/live_chunk_check.h"

#include "audio/relay/relay.h"
#include "checks/check_app.h"
#include "checks/command_line.h"
#include "checks/console.h"
#include "checks/scratch_folder.h"
#include "meeting/live_track.h"
#include "platform/audio_file_decoder.h"
#include "platform/timeline.h"
#include "platform/wav_pcm.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <functional>
#include <mutex>

namespace checks {

namespace {

// Frames per pushed block; the last block holds whatever frames remain.
constexpr qsizetype readFrames = 4096;
// Fifth LiveTrack argument for the main run; the control replays pass -1 there, so nothing counts
// as silent.
constexpr float mainSilence = 0.08f;
// Recordings shorter than this skip both control replays.
constexpr double controlsFrom = 50.0;
constexpr double jumpAt = 25.0;
constexpr double jumpBy = 5.0;
// Seconds of slack allowed in each control's comparison of slice starts.
constexpr double tolerance = 0.5;

// One reported slice. Silent slices have sent false and no reason or file.
struct Row {
    double start = 0;
    double secs = 0;
    float peak = 0;
    bool sent = false;
    QString reason;
    QString file;
};

// What a track reported, from its worker.
struct Log {
    std::mutex lock;
    std::vector<Row> rows;

    // Copies the rows under the lock so a worker can keep pushing, then sorts by start. The stable
    // sort keeps report order for slices with equal starts.
    std::vector<Row> sorted()
    {
        std::lock_guard guard(lock);
        std::vector<Row> out = rows;
        std::stable_sort(
            out.begin(), out.end(), [](const Row &a, const Row &b) { return a.start < b.start; });
        return out;
    }
};

// A WAV file is read as it is, so that one without frames is still a recording; anything
// else goes through the decoder.
std::optional<platform::FloatAudio> readRecording(const QString &path)
{
    // If the file cannot be opened or does not parse as PCM WAV, the decoder gets the path
    // instead.
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        if (const std::optional<platform::WavPcm> wav = platform::readWavPcm(file.readAll())) {
            platform::FloatAudio audio{wav->rate, wav->channels, {}};
            const auto *pcm = reinterpret_cast<const qint16 *>(wav->samples.constData());
            audio.samples.resize(size_t(wav->samples.size()) / sizeof(qint16));
            for (size_t i = 0; i < audio.samples.size(); ++i)
                audio.samples[i] = float(qFromLittleEndian(pcm[i])) / 32768.0f;
            return audio;
        }
    }
    return platform::decodeAudioFileFloat(path);
}

// The host clock read once: the file is pushed as fast as it can be read, so every moment
// of a pass is the same moment, and slice times are positions in the file.
class FrozenTimeline final : public platform::Timeline {
public:
    FrozenTimeline()
        : at_(platform::Timeline::shared().nowMs())
    {
    }
    qint64 nowMs() const override { return at_; }
    // Delayed work still goes to the shared timeline, so the track's timers run on real time even
    // though nowMs is frozen.
    void after(std::chrono::milliseconds delay, QObject *context, std::function<void()> work) override
    {
        platform::Timeline::shared().after(delay, context, std::move(work));
    }
    double seconds() const { return double(at_) / 1000.0; }

private:
    qint64 at_;
};

QString fixed(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

class Replayer {
public:
    Replayer(const platform::FloatAudio &audio, QString folder)
        : audio_(audio)
        , folder_(std::move(folder))
    {
    }

    // Samples are interleaved, so frames are samples divided by channels: 96000 stereo samples
    // give 48000 frames, which is 1 s at 48000 Hz.
    qsizetype frames() const { return qsizetype(audio_.samples.size()) / audio_.channels; }
    double seconds() const { return double(frames()) / audio_.rate; }

    // Pushes the recording in blocks, each with the time `timeOf` gives its first frame
    // (none: untimed), after `before` has seen where the block starts.
    void play(LiveTrack &track, const std::function<std::optional<double>(double)> &timeOf,
        const std::function<void(double)> &before = {}) const
    {
        const qsizetype channels = audio_.channels;
        for (qsizetype at = 0; at < frames(); at += readFrames) {
            const qsizetype n = std::min(readFrames, frames() - at);
            // Position of the block's first frame in the file: at 4096 and 48000 Hz, that is about
            // 0.085 s.
            const double t = double(at) / audio_.rate;
            // Called before the block is pushed, so an unpause at the block reaching pauseUntil
            // takes effect for that block.
            if (before)
                before(t);
            const std::span<const float> block(audio_.samples.data() + at * channels, size_t(n * channels));
            // The track's own lock is held around each push, since the call used is the locked
            // variant.
            std::lock_guard lock(track.lock());
            track.pushLocked(block, audio_.channels, audio_.rate, timeOf(t));
        }
    }

    // Replays the recording on a fake presentation clock: paused until `pauseUntil`, the
    // time stamps jumping 5 s ahead from `jump`. Nothing is silent; the files go.
    std::vector<Row> replay(double pauseUntil, std::optional<double> jump) const
    {
        Log log;
        FrozenTimeline clock;
        LiveTrack track(
            QStringLiteral("Toi"), QStringLiteral("controle"), folder_, clock.seconds(), -1.0f, &clock);
        track.onChunk = [&log](const LiveChunk &chunk) {
            std::lock_guard guard(log.lock);
            log.rows.push_back({chunk.start, chunk.seconds, chunk.peak, true, chunk.reason, chunk.path});
        };
        // Stamps are the frozen host time plus file position, plus 5 s from the jump on: with a
        // jump at 25 s, the block at t = 25 is stamped host + 30.
        const double host = clock.seconds();
        // Pausing before the first block keeps everything before pauseUntil out of the slices.
        if (pauseUntil > 0)
            track.setPaused(true);
        play(
            track,
            [&](double t) -> std::optional<double> { return host + t + (jump && t >= *jump ? jumpBy : 0.0); },
            [&](double t) {
                if (t >= pauseUntil)
                    track.setPaused(false);
            });
        // The rows are read only after the track has finished. Slice files are deleted straight
        // away, because the controls need only times.
        track.finishForTest();
        const std::vector<Row> rows = log.sorted();
        for (const Row &row : rows)
            QFile::remove(row.file);
        return rows;
    }

private:
    // Held by reference, so the Replayer must not outlive the audio it was given.
    const platform::FloatAudio &audio_;
    QString folder_;
};

void controlA(const Replayer &replayer, double d, int &failures)
{
    // Resume point is half the length, rounded: 63.4 s gives 32.
    const double resumeAt = std::round(d * 0.5);
    const std::vector<Row> rows = replayer.replay(resumeAt, std::nullopt);
    // Passes only when at least one slice exists and every start is at or after resumeAt − 0.5.
    const bool nothingBefore = std::all_of(
        rows.begin(), rows.end(), [resumeAt](const Row &row) { return row.start >= resumeAt - tolerance; });
    const QString first = rows.empty() ? QStringLiteral("aucune") : fixed(rows.front().start, 1);
    check(!rows.empty() && nothingBefore,
        QStringLiteral("replié jusqu'à %1 s : 1re tranche à %2 s, rien avant")
            .arg(qint64(resumeAt))
            .arg(first),
        failures);
}

void controlB(const Replayer &replayer, int &failures)
{
    const std::vector<Row> rows = replayer.replay(0, jumpAt);
    // A slice straddles when it starts before 25 s and ends after 25.5 s.
    const bool straddles = std::any_of(rows.begin(), rows.end(),
        [](const Row &row) { return row.start < jumpAt && row.start + row.secs > jumpAt + tolerance; });
    const auto next
        = std::find_if(rows.begin(), rows.end(), [](const Row &row) { return row.start >= jumpAt; });
    const bool trou = std::any_of(
        rows.begin(), rows.end(), [](const Row &row) { return row.reason == QStringLiteral("trou"); });
    // The first slice starting at or after 25 s must also start at 29.5 s or later, on the jumped
    // stamps. A "trou" cut only adds to the label and does not decide the verdict.
    const bool passed = !straddles && next != rows.end() && next->start >= jumpAt + jumpBy - tolerance;
    QString label = QStringLiteral("trou de 5 s à 25 s : aucune tranche à cheval");
    if (trou)
        label += QStringLiteral(" (coupe « trou »)");
    label += QStringLiteral(", la suivante commence à %1 s")
                 .arg(next != rows.end() ? fixed(next->start, 1) : QStringLiteral("?"));
    check(passed, label, failures);
}

} // namespace

int runLiveChunkTest(const QString &file, const std::optional<QString> &folder)
{
    const std::optional<platform::FloatAudio> audio = readRecording(file);
    // Non-positive channels or rate are refused before any frame count divides by them.
    if (!audio || audio->channels <= 0 || audio->rate <= 0) {
        printLine(QStringLiteral("ÉCHEC : fichier illisible"));
        return 1;
    }
    // A fixed name in the shared temporary folder could be someone else's link.
    const std::optional<QString> work
        = folder ? folder : freshScratchFolder(QStringLiteral("parlio-livechunktest"));
    if (!work) {
        printLine(QStringLiteral("REFUS : aucun dossier de travail privé pour les tranches"));
        return 1;
    }
    // A folder given on the command line may not exist yet.
    QDir().mkpath(*work);

    const Replayer replayer(*audio, *work);
    const double d = replayer.seconds();
    printLine(QStringLiteral("FICHIER %1 : %2 Hz, %3 canal(aux), %4 s")
                  .arg(QFileInfo(file).fileName())
                  .arg(audio->rate)
                  .arg(audio->channels)
                  .arg(fixed(d, 1)));

    // The track lives inside the braces, so it is destroyed before the rows are read, while the
    // log its callbacks write to outlives it.
    Log log;
    {
        FrozenTimeline clock;
        LiveTrack track(
            QStringLiteral("Toi"), QStringLiteral("test"), *work, clock.seconds(), mainSilence, &clock);
        track.onChunk = [&log](const LiveChunk &chunk) {
            std::lock_guard guard(log.lock);
            log.rows.push_back({chunk.start, chunk.seconds, chunk.peak, true, chunk.reason, chunk.path});
        };
        track.onSilent = [&log](double start, double seconds, float peak) {
            std::lock_guard guard(log.lock);
            log.rows.push_back({start, seconds, peak, false, QString(), QString()});
        };
        // Untimed: every block gets no presentation time.
        replayer.play(track, [](double) { return std::nullopt; });
        track.finishForTest();
    }

    const std::vector<Row> rows = log.sorted();
    int sent = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row &row = rows[i];
        QString line
            = QStringLiteral("TRANCHE %1  %2 → %3  (%4 s)  niveau max %5  ")
                  .arg(i + 1)
                  .arg(t(row.start), t(row.start + row.secs), fixed(row.secs, 1), fixed(row.peak, 2));
        // The file's own duration is read back, and the file is removed afterwards only when the
        // scratch folder is temporary.
        if (row.sent && !row.file.isEmpty()) {
            ++sent;
            line += QStringLiteral("ENVOYÉE (coupe : %1) · fichier %2 s")
                        .arg(row.reason, fixed(Relay::duration(row.file), 1));
            if (!folder)
                QFile::remove(row.file);
        } else {
            line += QStringLiteral("SILENCIEUSE, pas envoyée");
        }
        printLine(line);
    }
    const qsizetype total = qsizetype(rows.size());
    printLine(QStringLiteral(
        "BILAN : %1 tranches, %2 envoyées, %3 silencieuses · %4 requêtes par heure à ce rythme")
                  .arg(total)
                  .arg(sent)
                  .arg(total - sent)
                  .arg(fixed(sent / std::max(d, 1.0) * 3600, 0)));

    int failures = 0;
    if (d < controlsFrom) {
        printLine(QStringLiteral("CONTRÔLES sautés : fichier de moins de 50 s"));
    } else {
        controlA(replayer, d, failures);
        controlB(replayer, failures);
    }
    // Only the generated scratch folder is removed; a given folder keeps the main run's files.
    if (!folder)
        QDir(*work).removeRecursively();
    return failures == 0 ? 0 : 1;
}

int runLiveChunkCheck(CheckStart start)
{
    const auto application = makeCheckApp(start.argc, start.argv, CheckDisplay::none);
    const QStringList arguments = args().arguments();
    std::optional<QString> folder;
    // An optional argument after the file names the work folder; both the file and the folder are
    // resolved against the current directory.
    if (start.at + 2 < arguments.size())
        folder = QDir::current().absoluteFilePath(arguments.at(start.at + 2));
    return runLiveChunkTest(QDir::current().absoluteFilePath(arguments.at(start.at + 1)), folder);
}

} // namespace checks
