#pragma once

#include "audio/audio_inputs.h"
#include "audio/capture/device_recorder.h"

#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>

namespace audio {

// The user's microphone during a meeting, recorded into a file the meeting notes give: the
// chosen microphone (three tries), else the built-in one in place of a Bluetooth default,
// else the default input, else a plain recording of the server's default source. A device
// whose blocks stop coming for more than 3 s is reopened on the microphone a recording would
// open now.
//
// Threads: open() on any thread (opening waits on the sound server, seconds when devices do
// not answer, so the meeting notes run it off the main thread); everything else on the
// owner's thread (the main thread), which alone reads and writes the settings; blocks()
// reads the capture's counter under its lock.
class MeetingMic {
public:
    // What open() gives: the recording (null when no way of recording starts), and the
    // chosen microphone's new identifier when it was found again by its name.
    struct Opened {
        std::unique_ptr<MeetingMic> mic;
        std::optional<QString> renamedUid;
    };

    // Opens with the choice read beforehand on the main thread; never touches the settings.
    // Blocks for 0.12 s before each retry of the chosen microphone (0.24 s at most).
    static Opened open(const AudioInputs::Choice &choice, const QString &path, int fileRate);
    // Main thread: keeps a renamed identifier, unless the user chose another microphone
    // while the recording opened.
    static void keepRenamed(const AudioInputs::Choice &choice, const Opened &opened);
    // The three steps at once, on the main thread (the checks, which may block).
    static std::unique_ptr<MeetingMic> create(const QString &path, int fileRate);
    ~MeetingMic();
    MeetingMic(const MeetingMic &) = delete;
    MeetingMic &operator=(const MeetingMic &) = delete;

    // Stops recording and completes the file.
    void stop();
    // The stall check, called on the meeting clock while recording.
    void keepAlive(const QDateTime &now);

    // The device recorder's block count; -1 while the last resort records.
    int blocks() const;
    bool fellBack() const { return fellBack_; }
    QString listeningTo() const { return listeningTo_; }

private:
    MeetingMic() = default;

    std::unique_ptr<DeviceRecorder> device_;
    std::unique_ptr<DeviceRecorder> fallback_;
    QString listeningTo_;
    bool fellBack_ = false;
    int lastBlocks_ = -1;
    std::optional<QDateTime> stalledSince_;
};

} // namespace audio
