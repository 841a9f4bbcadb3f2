#include "meeting/meeting_microphone.h"

#include "audio/capture/meeting_mic.h"
#include "platform/audio_capture.h"
#include "platform/audio_sources.h"

#include <QCoro/QCoroFuture>
#include <QDateTime>
#include <QTimeZone>
#include <QtConcurrent/QtConcurrentRun>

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
        // The settings are the main thread's: the choice is read here, and a chosen
        // microphone found under a new identifier is written back here once it opened.
        const AudioInputs::Choice choice = AudioInputs::Choice::stored();
        // The sound server's shared services are made here, not raced for on the pool.
        platform::AudioSources::shared();
        platform::AudioCaptureSources::shared();
        // Opening waits on the sound server, for seconds when devices do not answer.
        using Opened = std::shared_ptr<audio::MeetingMic::Opened>;
        // Made before it is awaited: GCC 12 destroys a lambda awaited as a temporary twice.
        QFuture<Opened> opening = QtConcurrent::run([choice, path]() -> Opened {
            return std::make_shared<audio::MeetingMic::Opened>(
                audio::MeetingMic::open(choice, path, fileRate));
        });
        const Opened opened = co_await opening;
        audio::MeetingMic::keepRenamed(choice, *opened);
        if (!opened->mic)
            co_return std::unique_ptr<MeetingMicrophone>();
        co_return std::make_unique<DeviceMeetingMicrophone>(std::move(opened->mic));
    };
}
