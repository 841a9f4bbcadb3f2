#pragma once

#include "audio/capture/device_recorder.h"

#include <QDateTime>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform {
class Clock;
}

namespace audio {

// Records one dictation take at a time into "parlio.m4a" in the private scratch folder
// (AAC, 16 kHz mono), keeping the same audio as 16 kHz samples for the piece streamer,
// metering the input for the pill and remembering the take's loudest level for the
// silence test. It opens the chosen microphone (three tries, 0.12 s apart), else the
// built-in one in place of a Bluetooth default, else the default input, else, as a last
// resort, a plain recording of the server's default source that keeps no samples.
//
// Threads: made, started, stopped and asked on the main thread. The capture itself runs on
// its own worker; level(), framesHeard(), pcm() and stop() read what it wrote under the
// capture's lock, so a reader on the main thread never sees a half-written block.
class Recorder {
public:
    // The take's format, shared with the piece streamer and the device recorder.
    struct Settings {
        static constexpr int rate = 16000;
        static constexpr int channels = 1;
        static constexpr int quality = 64;
    };

    explicit Recorder(const platform::Clock &clock);
    Recorder();
    ~Recorder();
    Recorder(const Recorder &) = delete;
    Recorder &operator=(const Recorder &) = delete;

    // Starts a take; false when no way of recording started (a take whose file cannot be
    // made at url() has none: each device is tried and fails), and at once, before any
    // microphone is tried, when no private folder can be had for the file (url() empty).
    // Blocks 0.12 s before each retry of a chosen microphone that does not open (0.24 s at
    // most).
    bool start();
    // Ends the take and completes the file; keeps the samples. Returns the wall-clock
    // seconds since start(), even when the file is shorter. Main thread.
    double stop();
    // Ends the take and deletes its file.
    void cancel();

    // The current input level, 0 to 1, raising peak(). 0 without a take. Main thread; reads
    // the capture under its lock.
    float level();
    // The highest level() returned during the take; kept after stop() until the next
    // start(). Main thread.
    float peak() const { return peak_; }
    // Blocks the device capture has received; -1 without one (last resort or idle). Main
    // thread; read under the capture's lock, so it may be polled while recording.
    int framesHeard() const;
    // The take's 16 kHz samples in [from, to), clamped to what exists; from the live capture
    // while recording, from the kept copy after stop(). Main thread; the live read takes
    // the capture's lock, so the streamer may call it while the take runs.
    std::vector<float> pcm(qint64 from, qint64 to) const;

    // Called once per take, 0.7 s in, while the pill still listens: replaces a device that
    // has delivered nothing, first by reopening it, then by the last resort. True when the
    // last resort took over (the caller shows fallbackNote()).
    bool replaceSilentMic();
    // "<micName> ne répond pas · j'écoute <listeningTo>".
    QString fallbackNote() const;

    bool usingChosen() const { return usingChosen_; }
    bool fellBack() const { return fellBack_; }
    QString listeningTo() const { return listeningTo_; }
    // Where the take is written, chosen at each start: empty when no private folder could be
    // had for it, and then start() fails whatever the microphone.
    QString url() const { return url_; }

    // A louder copy ("parlio-fort.m4a" beside the file) of a quiet take: its peak brought to
    // 0.9 with the gain capped at 12. Silent (peak ≤ 0.0005) or loud enough (≥ 0.5) takes,
    // and any failure, give back `path`. Any thread.
    static QString normalized(const QString &path);
    // normalized() on a worker thread: decoding and encoding a long take takes the better part
    // of a second, which the main thread must not wait through. Resumes on the caller's thread.
    static QCoro::Task<QString> normalizedElsewhere(QString path);
    // Linux asks no permission for the microphone: `done(true)` at once.
    static void askPermission(const std::function<void(bool)> &done);

private:
    bool openDevice(quint32 device, const QString &name);
    bool lastResort();
    std::unique_ptr<DeviceRecorder> makeEngine(std::optional<quint32> device, bool keep);

    const platform::Clock &clock_;
    std::unique_ptr<DeviceRecorder> recorder_; // the last resort while it records
    std::unique_ptr<DeviceRecorder> engine_; // the device recorder while it records
    QDateTime startedAt_;
    float peak_ = 0;
    QString listeningTo_;
    bool fellBack_ = false;
    QString url_;
    std::vector<float> kept_;
    bool reopened_ = false;
    bool usingChosen_ = false;
    std::optional<quint32> openDevice_;
};

} // namespace audio
