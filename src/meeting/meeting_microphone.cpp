#include "meeting/meeting_microphone.h"

#include "audio/capture/meeting_mic.h"

#include <QDateTime>
#include <QTimeZone>

namespace {

class DeviceMeetingMicrophone final : public MeetingMicrophone {
public:
    explicit DeviceMeetingMicrophone(std::unique_ptr<audio::MeetingMic> mic)
        : mic_(std::move(mic))
    {
    }

    bool fellBack() const override { return mic_->fellBack(); }
    QString listeningTo() const override { return mic_->listeningTo(); }
    void keepAlive(double now) override
    {
        // The stall check only measures differences: a moment on the monotonic clock keeps
        // it deaf to steps of the wall clock.
        mic_->keepAlive(QDateTime::fromMSecsSinceEpoch(qint64(now * 1000.0), QTimeZone::utc()));
    }
    void stop() override { mic_->stop(); }

private:
    std::unique_ptr<audio::MeetingMic> mic_;
};

constexpr int fileRate = 16000;

} // namespace

MeetingMicrophone::Opener MeetingMicrophone::device()
{
    return [](QString path) -> QCoro::Task<std::unique_ptr<MeetingMicrophone>> {
        // Opened on the main thread: the microphone's choice reads, and may rewrite, the
        // settings ("micUID"), which only the main thread touches.
        std::unique_ptr<audio::MeetingMic> mic = audio::MeetingMic::create(path, fileRate);
        if (!mic)
            co_return std::unique_ptr<MeetingMicrophone>();
        co_return std::make_unique<DeviceMeetingMicrophone>(std::move(mic));
    };
}
