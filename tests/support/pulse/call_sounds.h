#pragma once

#include "support/pulse/private_pulse.h"

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace test_support {

// Both sides of a call on a private PulseAudio daemon, as a meeting's two recordings hear
// them: the user speaks (a 300 Hz tone, handed over at a microphone's pace) into "mic", a
// FIFO-fed microphone made the default source, while a participant is heard on the default
// output (a 440 Hz tone that pacat plays), both for `seconds`. The destructor silences
// both sides, then stops the daemon. Label the tests "pulse".
class CallSounds {
public:
    explicit CallSounds(double seconds);
    ~CallSounds();
    CallSounds(const CallSounds &) = delete;
    CallSounds &operator=(const CallSounds &) = delete;

    // Whether the daemon and both sides started; else why not.
    bool running() const { return error_.isEmpty(); }
    QString error() const { return error_; }
    PrivatePulse &pulse() { return *pulse_; }

    static QString micName() { return QStringLiteral("mic"); }

private:
    QTemporaryDir dir_;
    QString error_;
    std::unique_ptr<PrivatePulse> pulse_;
    std::unique_ptr<PipeWriter> speaking_;
    QProcess participant_;
};

// A recorder (a copy of parec) under another program's name, recording `source` until it
// goes: what the sound server reports of a call application that holds the microphone.
class RenamedRecorder {
public:
    RenamedRecorder(const QString &name, const QString &source);
    ~RenamedRecorder();
    RenamedRecorder(const RenamedRecorder &) = delete;
    RenamedRecorder &operator=(const RenamedRecorder &) = delete;

    bool running() const { return process_.state() == QProcess::Running; }
    // The copy's path: the executable the sound server's client runs.
    QString path() const { return path_; }

private:
    QTemporaryDir dir_;
    QString path_;
    QProcess process_;
};

// `seconds` of a sine wave at `hz`, `rate` frames per second, at 0.4 of full scale.
std::vector<float> tone(double seconds, int rate, double hz);

// What a recording file reads back: its length and its loudest sample.
struct Heard {
    double seconds = -1; // -1: the file does not open
    float peak = 0;
};
Heard heardIn(const QString &path);

} // namespace test_support
