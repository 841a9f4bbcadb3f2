/*
 * Runs dictation takes into a scratch file, choosing where to listen and keeping the take's
 * samples for later reading. start() discards any take in progress, then tries the chosen
 * microphone (three tries), the built-in one in place of a Bluetooth default, and the default
 * input, each as engine_, which keeps its samples. It ends with recorder_, a plain recording of
 * the server's default source that keeps none. stop() completes the file and copies engine_'s
 * samples into kept_, so pcm() still answers afterwards. cancel() and replaceSilentMic() discard
 * without waiting for a file still being made.
 */
#include "audio/capture/recorder.h"

#include "audio/audio_inputs.h"
#include "audio/audio_log.h"
#include "platform/clock.h"
#include "platform/folders.h"
#include "store/defaults.h"
#include "store/prefs.h"

#include <QFile>
#include <QThread>

namespace audio {

namespace {

constexpr int tries = 3;
constexpr unsigned long retryPauseMs = 120;

QString stored(const QString &key)
{
    return Prefs::d().text(key).value_or(QString());
}

QString takePath()
{
    const QString folder = platform::folders::scratchDir();
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/parlio.m4a");
}

} // namespace

Recorder::Recorder(const platform::Clock &clock)
    : clock_(clock)
{
}

Recorder::Recorder()
    : Recorder(platform::Clock::system())
{
}

Recorder::~Recorder()
{
    // A recorder destroyed mid-take completes its file rather than deleting it.
    if (engine_)
        engine_->stop();
    if (recorder_)
        recorder_->stop();
}

std::unique_ptr<DeviceRecorder> Recorder::makeEngine(std::optional<quint32> device, bool keep)
{
    // An empty path means no scratch folder was found for this take.
    if (url_.isEmpty())
        return nullptr;
    return DeviceRecorder::create(device, url_, Settings::rate, keep);
}

bool Recorder::start()
{
    if (engine_ || recorder_)
        cancel();
    // Asked again at each take: the scratch folder may have been refused since the last.
    url_ = takePath();
    // Removes the previous take's file, so a take that fails to start leaves none behind.
    if (!url_.isEmpty())
        QFile::remove(url_);
    kept_.clear();
    peak_ = 0;
    reopened_ = false;
    startedAt_ = clock_.now();
    fellBack_ = false;
    usingChosen_ = false;
    openDevice_.reset();
    // Without a folder for the file no microphone can help: say so now, rather than after
    // the chosen microphone's retries and a note that blames it.
    if (url_.isEmpty())
        return false;

    if (!stored(QStringLiteral("micUID")).isEmpty()) {
        for (int attempt = 0; attempt < tries; ++attempt) {
            if (attempt > 0)
                QThread::msleep(retryPauseMs);
            // Asked again on each attempt, so a device that appears during the 120 ms pause is
            // still found.
            const std::optional<quint32> device = AudioInputs::chosen();
            if (!device)
                continue;
            if ((engine_ = makeEngine(*device, true))) {
                openDevice_ = *device;
                listeningTo_ = stored(QStringLiteral("micName"));
                usingChosen_ = true;
                return true;
            }
        }
        fellBack_ = true;
        qCInfo(audioLog).noquote() << QStringLiteral("Parlio : micro choisi %1 impossible à ouvrir")
                                          .arg(stored(QStringLiteral("micName")));
    }
    if (const std::optional<quint32> device = AudioInputs::macMicInsteadOfBluetooth()) {
        const QString name
            = AudioInputs::string(*device, AudioInputs::Property::Name).value_or(QStringLiteral("le micro"));
        if (openDevice(*device, name))
            return true;
    }
    if (const std::optional<quint32> device = AudioInputs::defaultDevice()) {
        if (openDevice(*device, AudioInputs::defaultName()))
            return true;
    }
    // Only the last resort is left; its samples are not kept, so pcm() gives nothing for this
    // take.
    return lastResort();
}

bool Recorder::openDevice(quint32 device, const QString &name)
{
    engine_ = makeEngine(device, true);
    if (!engine_)
        return false;
    openDevice_ = device;
    listeningTo_ = name;
    return true;
}

bool Recorder::lastResort()
{
    listeningTo_ = AudioInputs::defaultName();
    recorder_ = makeEngine(std::nullopt, false);
    return recorder_ != nullptr;
}

double Recorder::stop()
{
    // Reads the level once more so that the last block's level also counts toward peak_.
    level();
    if (engine_) {
        engine_->stop();
        // Copied after stop(), so the samples flushed from the rate converter are included.
        kept_ = engine_->pcm(0, engine_->pcmCount());
        engine_.reset();
    }
    if (recorder_) {
        recorder_->stop();
        recorder_.reset();
    }
    // Seconds since start(); for example, 2500 ms gives 2.5.
    return double(startedAt_.msecsTo(clock_.now())) / 1000.0;
}

// A file still being made is not waited for: a chord typed with a modifier key that is the
// dictation key cancels the take its press opened, and the typing must not stall.
void Recorder::cancel()
{
    if (engine_) {
        engine_->discard();
        engine_.reset();
    }
    if (recorder_) {
        recorder_->discard();
        recorder_.reset();
    }
    if (!url_.isEmpty())
        QFile::remove(url_);
}

float Recorder::level()
{
    float value = 0;
    if (engine_)
        value = engine_->level();
    else if (recorder_)
        value = recorder_->level(); // the same dB scale: (power + 50) / 50
    else
        return 0;
    // The highest level seen over the take, updated only when level() is called.
    peak_ = std::max(peak_, value);
    return value;
}

int Recorder::framesHeard() const
{
    return engine_ ? engine_->blocks() : -1;
}

std::vector<float> Recorder::pcm(qint64 from, qint64 to) const
{
    // While a take runs the samples come from engine_; after stop() they come from kept_, clamped
    // the same way, and a range such as [5, 3) gives an empty vector.
    if (engine_)
        return engine_->pcm(from, to);
    const qint64 low = std::max<qint64>(from, 0);
    const qint64 high = std::min<qint64>(to, qint64(kept_.size()));
    if (low >= high)
        return {};
    return std::vector<float>(kept_.begin() + low, kept_.begin() + high);
}

bool Recorder::replaceSilentMic()
{
    // Only a device capture that has not delivered a single block yet is replaced.
    if (!engine_ || engine_->gotData())
        return false;
    engine_->discard();
    engine_.reset();
    if (!url_.isEmpty())
        QFile::remove(url_);
    // The same device is reopened only once per take. Success returns false, as no fallback
    // happened; true comes only from a last resort that starts.
    if (!reopened_ && openDevice_) {
        if ((engine_ = makeEngine(*openDevice_, true))) {
            reopened_ = true;
            return false;
        }
    }
    fellBack_ = true;
    return lastResort();
}

QString Recorder::fallbackNote() const
{
    // Names the stored choice that did not answer and what is heard instead.
    return stored(QStringLiteral("micName")) + QStringLiteral(" ne répond pas · j'écoute ") + listeningTo_;
}

void Recorder::askPermission(const std::function<void(bool)> &done)
{
    // Answers yes straight away; no permission is asked here.
    if (done)
        done(true);
}

} // namespace audio
