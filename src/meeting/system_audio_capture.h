#pragma once

#include "meeting/participants_audio.h"

#include <QFuture>
#include <QString>

#include <memory>

namespace platform {
class AudioCaptureSources;
class Timeline;
} // namespace platform

// The other participants of a call, as the computer plays them: the default output's
// loopback, followed when the default output changes, written as 16 kHz mono AAC into a
// fragmented m4a file (a crash leaves a file that reads back) and handed to the live
// transcript's track.
//
// The file begins with the first stretch the server delivers; from there it keeps the
// meeting's time line: a hole (the server's, or the time lost moving to another output) is
// written as silence, while the live track gets only what was heard, stamped with times that
// count the hole. The sound server's thread only stamps and copies each stretch; converting,
// encoding and the live feed run on the capture's own worker, "parlio.systemaudio".
//
// start() and stop() are called on the main thread and never block it: opening the stream
// and finishing the file run on pool threads.
class SystemAudioCapture final : public ParticipantsAudio {
public:
    // `sources` and `timeline` default to the shared ones; both must outlive the capture.
    explicit SystemAudioCapture(
        platform::AudioCaptureSources *sources = nullptr, platform::Timeline *timeline = nullptr);
    // Without stop(): the recording ends and the file is finished in the background.
    ~SystemAudioCapture() override;
    SystemAudioCapture(const SystemAudioCapture &) = delete;
    SystemAudioCapture &operator=(const SystemAudioCapture &) = delete;

    QCoro::Task<bool> start(QString path) override;
    QCoro::Task<> stop() override;
    std::optional<double> firstBufferAt() const override;
    // Why start() failed ("aucune sortie son à écouter", "fichier impossible à créer : …");
    // empty while it has not.
    QString failure() const;
    void setLiveTrack(std::shared_ptr<LiveTrack> track) override;

    static constexpr int fileRate = 16000;
    static constexpr const char *workerName = "parlio.systemaudio";

    struct Core;

private:
    enum class Phase { Created, Starting, Capturing, Stopped };

    Phase phase_ = Phase::Created;
    std::shared_ptr<Core> core_;
    QFuture<bool> starting_;
};
