/*
 * Opens the user's microphone for a meeting and keeps it recording. open() tries the chosen device
 * up to three times, then the built-in microphone in place of a Bluetooth one, then the default
 * device; each success goes into device_. If all of these fail, a recording of the server's
 * default source goes into fallback_. keepAlive() watches only device_'s block count and moves a
 * stalled capture onto the current input in the same file. keepRenamed() writes the settings and
 * is kept apart from open(), which never does.
 */
#include "audio/capture/meeting_mic.h"

#include "audio/audio_inputs.h"
#include "audio/audio_log.h"
#include "store/defaults.h"
#include "store/prefs.h"

#include <QThread>

namespace audio {

namespace {

constexpr int tries = 3;
constexpr unsigned long retryPauseMs = 120;
// Milliseconds without a new block before keepAlive() reopens the capture.
constexpr qint64 stallLimitMs = 3000;
// A meeting runs for an hour or more: a crash must leave a file that reads back, and the
// whole file is sent to be transcribed, so it is kept small.
std::unique_ptr<DeviceRecorder> record(std::optional<quint32> device, const QString &path, int fileRate)
{
    // No samples are kept in memory (false): a meeting file is written out through the fragmented
    // layout at the meeting bit rate.
    return DeviceRecorder::create(device, path, fileRate, false, platform::M4aWriter::Layout::Fragmented,
        [](const QString &to, int rate, platform::M4aWriter::Layout layout) {
            return platform::M4aWriter::create(to, rate, 1, platform::M4aWriter::meetingBitRate, layout);
        });
}

QString stored(const QString &key)
{
    return Prefs::d().text(key).value_or(QString());
}

QString nameOf(quint32 device)
{
    return AudioInputs::string(device, AudioInputs::Property::Name).value_or(QStringLiteral("le micro"));
}

} // namespace

MeetingMic::~MeetingMic()
{
    stop();
}

MeetingMic::Opened MeetingMic::open(const AudioInputs::Choice &choice, const QString &path, int fileRate)
{
    Opened opened;
    std::unique_ptr<MeetingMic> mic(new MeetingMic());
    // An empty identifier means no microphone was chosen, so the retries and the fallback note are
    // skipped.
    if (!choice.uid.isEmpty()) {
        for (int attempt = 0; attempt < tries; ++attempt) {
            if (attempt > 0)
                QThread::msleep(retryPauseMs);
            if (const std::optional<AudioInputs::Found> found = AudioInputs::chosenFor(choice)) {
                // The device was found under another identifier, which is handed back for
                // keepRenamed() to store.
                if (found->uid != choice.uid)
                    opened.renamedUid = found->uid;
                mic->device_ = record(found->device, path, fileRate);
                if (mic->device_) {
                    mic->listeningTo_ = choice.name;
                    opened.mic = std::move(mic);
                    return opened;
                }
            }
        }
        // Set only when a chosen microphone existed and none of the three tries opened it.
        mic->fellBack_ = true;
        qCInfo(audioLog).noquote()
            << QStringLiteral("Parlio : réunion, micro choisi %1 impossible à ouvrir").arg(choice.name);
    }
    for (const std::optional<quint32> &candidate :
        {AudioInputs::macMicInsteadOfBluetoothFor(choice), AudioInputs::defaultDevice()}) {
        // A candidate that does not exist (for example, no Bluetooth default to replace) is
        // skipped, not counted as a failure.
        if (!candidate)
            continue;
        mic->device_ = record(*candidate, path, fileRate);
        if (mic->device_) {
            mic->listeningTo_ = nameOf(*candidate);
            opened.mic = std::move(mic);
            return opened;
        }
    }
    // Kept apart from device_ so that blocks() gives -1 and keepAlive() leaves this recording
    // alone.
    mic->fallback_ = record(std::nullopt, path, fileRate);
    // Every way failed: opened.mic stays null, and the unused mic is destroyed here.
    if (!mic->fallback_)
        return opened;
    mic->listeningTo_ = AudioInputs::defaultName();
    opened.mic = std::move(mic);
    return opened;
}

void MeetingMic::keepRenamed(const AudioInputs::Choice &choice, const Opened &opened)
{
    // If the stored identifier no longer equals the one open() used, the user chose again
    // meanwhile, and that choice is kept.
    if (opened.renamedUid && stored(QStringLiteral("micUID")) == choice.uid)
        Prefs::d().setValue(QStringLiteral("micUID"), *opened.renamedUid);
}

std::unique_ptr<MeetingMic> MeetingMic::create(const QString &path, int fileRate)
{
    const AudioInputs::Choice choice = AudioInputs::Choice::stored();
    Opened opened = open(choice, path, fileRate);
    keepRenamed(choice, opened);
    return std::move(opened.mic);
}

void MeetingMic::stop()
{
    if (device_) {
        device_->stop();
        device_.reset();
    }
    if (fallback_) {
        fallback_->stop();
        fallback_.reset();
    }
}

int MeetingMic::blocks() const
{
    return device_ ? device_->blocks() : -1;
}

void MeetingMic::keepAlive(const QDateTime &now)
{
    if (!device_)
        return;
    const int heard = device_->blocks();
    // Any new block clears the stall. Example: the count stays at 40 from 10:00:00; the first call
    // records that time, and a call at 10:00:03.5 (3500 ms, past 3000) reopens.
    if (heard != lastBlocks_) {
        lastBlocks_ = heard;
        stalledSince_.reset();
        return;
    }
    if (!stalledSince_) {
        stalledSince_ = now;
        return;
    }
    if (stalledSince_->msecsTo(now) <= stallLimitMs)
        return;
    const std::optional<quint32> device = AudioInputs::current();
    // With no current input, stalledSince_ is left as it is, so the next call tries again at once.
    if (!device)
        return;
    // Moved forward before the switch, so a switch that fails is not retried for another 3 s.
    stalledSince_ = now;
    if (!device_->switchTo(*device))
        return;
    // A reopen that can no longer find the stored microphone counts as a fallback; a fallback
    // already noted stays.
    if (!fellBack_)
        fellBack_ = !AudioInputs::chosen() && !stored(QStringLiteral("micUID")).isEmpty();
    listeningTo_ = nameOf(*device);
    qCInfo(audioLog).noquote() << QStringLiteral("Parlio : réunion, micro rouvert sur %1").arg(listeningTo_);
}

} // namespace audio
