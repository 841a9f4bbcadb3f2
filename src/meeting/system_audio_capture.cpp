#include "meeting/system_audio_capture.h"

#include "audio/capture/serial_worker.h"
#include "meeting/live_track.h"
#include "meeting/meeting_log.h"
#include "platform/audio_capture.h"
#include "platform/m4a_writer.h"
#include "platform/rate_converter.h"
#include "platform/timeline.h"

#include <QCoro/QCoroFuture>
#include <QFile>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <span>
#include <vector>

namespace {

// A hole longer than this is not filled: the server was away for longer than any meeting
// lasts, and the file should not grow by hours of silence.
constexpr double longestHole = 3 * 3600.0;
// The stretches that place the file's start: those that begin in its first second.
constexpr double startSettles = 1.0;

} // namespace

// Shared by the owner, the pool threads that open and close, the sound server's thread and
// the worker, so that none outlives what it touches.
struct SystemAudioCapture::Core {
    Core(platform::AudioCaptureSources &s, platform::Timeline &t)
        : sources(s)
        , timeline(t)
    {
    }

    platform::AudioCaptureSources &sources;
    platform::Timeline &timeline;

    std::mutex mutex; // guards capture, stopRequested and failure
    std::unique_ptr<platform::AudioCapture> capture;
    bool stopRequested = false;
    QString failure; // why the start failed, in words for the checks' lines

    mutable std::mutex firstMutex;
    std::optional<double> firstBufferAt;

    std::mutex liveMutex; // the live-track slot; held while the track is fed
    std::shared_ptr<LiveTrack> live;

    // A stretch as the sound server's thread hands it over, with its arrival time.
    struct Stretch {
        platform::CapturedAudio audio;
        double arrivedAt = 0;
    };
    // Stretches handed over and not yet taken by the worker. Never empty without a job
    // queued on the worker that will take them; the worker swaps it with `taking`, so in
    // steady use neither vector allocates.
    std::mutex inboxMutex;
    std::vector<Stretch> inbox;

    // The file and its time line: written before the capture opens, then worker only.
    QString path;
    std::unique_ptr<platform::M4aWriter> file;
    bool fileFailed = false;
    bool closed = false;
    bool heard = false;
    double position = 0; // seconds of the file so far, holes counted
    std::unique_ptr<platform::RateConverter> converter;
    std::vector<float> mono;
    std::vector<float> converted;
    std::vector<Stretch> taking;

    // Last, so that it ends (running what is queued) before the rest goes.
    audio::SerialWorker worker{workerName};

    // Pool thread: removes an old file, makes the new one, opens the capture.
    bool open(const QString &where)
    {
        QFile::remove(where);
        path = where;
        file = platform::M4aWriter::create(
            where, fileRate, 1, platform::M4aWriter::meetingBitRate, platform::M4aWriter::Layout::Fragmented);
        if (!file) {
            QFile::remove(where);
            qCInfo(meetingLog, "Parlio : son des participants, fichier impossible à créer");
            std::lock_guard lock(mutex);
            failure = QStringLiteral("fichier impossible à créer : ") + where;
            return false;
        }
        std::unique_ptr<platform::AudioCapture> opened
            = sources.openDefaultOutput([this](platform::CapturedAudio audio) { receive(std::move(audio)); });
        std::unique_lock lock(mutex);
        if (opened && !stopRequested) {
            capture = std::move(opened);
            return true;
        }
        const bool stopped = stopRequested;
        failure = stopped ? QStringLiteral("arrêté avant d'avoir démarré")
                          : QStringLiteral("aucune sortie son à écouter");
        lock.unlock();
        if (opened)
            opened->stop();
        closeFile(true);
        if (!stopped)
            qCInfo(meetingLog, "Parlio : son des participants, pas de sortie son à écouter");
        return false;
    }

    // Pool thread: ends the capture, then finishes the file after the last stretch.
    void finish()
    {
        std::unique_ptr<platform::AudioCapture> ending;
        {
            std::lock_guard lock(mutex);
            stopRequested = true;
            ending = std::move(capture);
        }
        if (ending)
            ending->stop();
        closeFile(false);
    }

    void closeFile(bool discard)
    {
        worker.post([this, discard] {
            if (closed)
                return;
            closed = true;
            if (!file)
                return;
            if (converter && !fileFailed) {
                converted.clear();
                if (converter->flush(converted) && !converted.empty())
                    fileFailed = !file->write(converted.data(), qsizetype(converted.size()));
            }
            file->finish();
            file.reset();
            // No stretch ever came: there is no recording, not an empty one.
            if (discard || !heard)
                QFile::remove(path);
        });
        worker.drain();
    }

    // The sound server's thread: stamp and hand on the stretch its capture copied out. The
    // worker is woken only when nothing is waiting for it already, with a job small enough
    // to need no allocation.
    void receive(platform::CapturedAudio audio)
    {
        const double arrivedAt = double(timeline.nowMs()) / 1000.0;
        bool wake = false;
        {
            std::lock_guard lock(inboxMutex);
            wake = inbox.empty();
            inbox.push_back({std::move(audio), arrivedAt});
        }
        if (wake)
            worker.post([this] { takeInbox(); });
    }

    // The worker: every stretch handed over so far, in order.
    void takeInbox()
    {
        {
            std::lock_guard lock(inboxMutex);
            taking.swap(inbox);
        }
        for (const Stretch &stretch : taking)
            take(stretch.audio, stretch.arrivedAt);
        // The samples go back to the allocator here; the slots stay for the next round.
        taking.clear();
    }

    // The worker: one stretch into the file and the live track.
    void take(const platform::CapturedAudio &audio, double arrivedAt)
    {
        if (closed || audio.rate <= 0 || audio.channels <= 0)
            return;
        const size_t channels = size_t(audio.channels);
        const size_t frames = audio.samples.size() / channels;
        if (frames == 0)
            return;
        const double seconds = double(frames) / audio.rate;
        if (heard && audio.missedFrames > 0) {
            const double hole = std::min(double(audio.missedFrames) / audio.rate, longestHole);
            writeSilence(hole);
            position += hole;
        }
        placeStart(arrivedAt, position, seconds);
        heard = true;
        mono.resize(frames);
        for (size_t f = 0; f < frames; ++f) {
            float sum = 0;
            for (size_t c = 0; c < channels; ++c)
                sum += audio.samples[f * channels + c];
            mono[f] = sum / float(channels);
        }
        writeMono(audio.rate);
        {
            std::lock_guard lock(liveMutex);
            if (live)
                live->feed(std::span<const float>(audio.samples.data(), frames * channels), audio.channels,
                    audio.rate, position);
        }
        position += seconds;
    }

    // The file's time zero: when its first sound was heard, from the arrival times of the
    // stretches of its first second, each taken as heard when it arrived. The earliest
    // start they allow wins, since a stretch is only ever handed over late (the server's
    // buffering, a busy machine). The delay the server states is not counted: for a
    // loopback stream that has just opened it is stale (0.05 to 0.6 s measured, falling by
    // each stretch's length to nothing within a few stretches), and counting it placed the
    // whole file, and every participant's line, up to 0.6 s early against the microphone.
    void placeStart(double arrivedAt, double at, double seconds)
    {
        if (heard && at >= startSettles)
            return;
        const double start = arrivedAt - at - seconds;
        std::lock_guard lock(firstMutex);
        if (!firstBufferAt || start < *firstBufferAt)
            firstBufferAt = start;
    }

    // A full disk or a failed encoder ends the file there; the live track is still fed.
    void writeMono(int rate)
    {
        if (!file || fileFailed)
            return;
        const float *samples = mono.data();
        qsizetype count = qsizetype(mono.size());
        if (rate != fileRate) {
            if (!converter || converter->fromRate() != rate) {
                // The output moved to one of another rate: what the old filter holds goes
                // first.
                if (converter) {
                    converted.clear();
                    if (converter->flush(converted) && !converted.empty())
                        fileFailed = !file->write(converted.data(), qsizetype(converted.size()));
                }
                converter = platform::RateConverter::create(rate, fileRate);
            }
            converted.clear();
            if (!converter || !converter->convert(mono.data(), count, converted)) {
                fail();
                return;
            }
            samples = converted.data();
            count = qsizetype(converted.size());
        }
        if (!fileFailed && !file->write(samples, count))
            fail();
    }

    void fail()
    {
        if (!fileFailed)
            qCInfo(meetingLog, "Parlio : son des participants, écriture du fichier arrêtée");
        fileFailed = true;
    }

    void writeSilence(double seconds)
    {
        if (!file || fileFailed)
            return;
        // One second at a time: a long hole never needs a long buffer.
        const std::vector<float> quiet(fileRate, 0.0f);
        auto left = qint64(seconds * fileRate);
        while (left > 0 && !fileFailed) {
            const qint64 now = std::min<qint64>(left, fileRate);
            fileFailed = !file->write(quiet.data(), now);
            left -= now;
        }
    }
};

SystemAudioCapture::SystemAudioCapture(platform::AudioCaptureSources *sources, platform::Timeline *timeline)
    : core_(std::make_shared<Core>(sources ? *sources : platform::AudioCaptureSources::shared(),
        timeline ? *timeline : platform::Timeline::shared()))
{
}

SystemAudioCapture::~SystemAudioCapture()
{
    if (phase_ == Phase::Created || phase_ == Phase::Stopped)
        return;
    {
        std::lock_guard lock(core_->mutex);
        core_->stopRequested = true;
    }
    // A start still opening sees the request and closes by itself; a running capture is
    // closed on a pool thread, which keeps the core alive until the file is finished.
    if (phase_ == Phase::Capturing)
        QThreadPool::globalInstance()->start([core = core_] { core->finish(); });
}

QCoro::Task<bool> SystemAudioCapture::start(QString path)
{
    if (phase_ != Phase::Created)
        co_return false;
    phase_ = Phase::Starting;
    starting_ = QtConcurrent::run([core = core_, path] { return core->open(path); });
    const bool opened = co_await starting_;
    // A stop() that came meanwhile already ended the recording: the start reports it.
    if (phase_ == Phase::Starting)
        phase_ = opened ? Phase::Capturing : Phase::Stopped;
    co_return phase_ == Phase::Capturing;
}

QCoro::Task<> SystemAudioCapture::stop()
{
    const Phase was = std::exchange(phase_, Phase::Stopped);
    if (was == Phase::Created || was == Phase::Stopped)
        co_return;
    {
        std::lock_guard lock(core_->mutex);
        core_->stopRequested = true;
    }
    if (was == Phase::Starting)
        co_await starting_;
    // Made before it is awaited: GCC 12 destroys a lambda awaited as a temporary twice,
    // which released the core's last reference early.
    QFuture<void> finishing = QtConcurrent::run([core = core_] { core->finish(); });
    co_await finishing;
}

QString SystemAudioCapture::failure() const
{
    std::lock_guard lock(core_->mutex);
    return core_->failure;
}

std::optional<double> SystemAudioCapture::firstBufferAt() const
{
    std::lock_guard lock(core_->firstMutex);
    return core_->firstBufferAt;
}

void SystemAudioCapture::setLiveTrack(std::shared_ptr<LiveTrack> track)
{
    std::lock_guard lock(core_->liveMutex);
    core_->live = std::move(track);
}
