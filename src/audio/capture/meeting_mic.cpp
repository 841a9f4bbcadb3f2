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
constexpr qint64 stallLimitMs = 3000;
// A meeting runs for an hour or more: a crash must leave a file that reads back.
constexpr auto meetingLayout = platform::M4aWriter::Layout::Fragmented;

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

std::unique_ptr<MeetingMic> MeetingMic::create(const QString &path, int fileRate)
{
    std::unique_ptr<MeetingMic> mic(new MeetingMic());
    if (!stored(QStringLiteral("micUID")).isEmpty()) {
        for (int attempt = 0; attempt < tries; ++attempt) {
            if (attempt > 0)
                QThread::msleep(retryPauseMs);
            if (const std::optional<quint32> device = AudioInputs::chosen()) {
                mic->device_ = DeviceRecorder::create(*device, path, fileRate, false, meetingLayout);
                if (mic->device_) {
                    mic->listeningTo_ = stored(QStringLiteral("micName"));
                    return mic;
                }
            }
        }
        mic->fellBack_ = true;
        qCInfo(audioLog).noquote() << QStringLiteral("Parlio : réunion, micro choisi %1 impossible à ouvrir")
                                          .arg(stored(QStringLiteral("micName")));
    }
    for (const std::optional<quint32> &candidate :
        {AudioInputs::macMicInsteadOfBluetooth(), AudioInputs::defaultDevice()}) {
        if (!candidate)
            continue;
        mic->device_ = DeviceRecorder::create(*candidate, path, fileRate, false, meetingLayout);
        if (mic->device_) {
            mic->listeningTo_ = nameOf(*candidate);
            return mic;
        }
    }
    mic->fallback_ = DeviceRecorder::create(std::nullopt, path, fileRate, false, meetingLayout);
    if (!mic->fallback_)
        return nullptr;
    mic->listeningTo_ = AudioInputs::defaultName();
    return mic;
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
    if (!device)
        return;
    stalledSince_ = now;
    if (!device_->switchTo(*device))
        return;
    if (!fellBack_)
        fellBack_ = !AudioInputs::chosen() && !stored(QStringLiteral("micUID")).isEmpty();
    listeningTo_ = nameOf(*device);
    qCInfo(audioLog).noquote() << QStringLiteral("Parlio : réunion, micro rouvert sur %1").arg(listeningTo_);
}

} // namespace audio
