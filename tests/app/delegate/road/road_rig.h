#pragma once

#include "fakes/fake_relay.h"
#include "support/pulse/private_pulse.h"
#include "support/target_app/target_app_driver.h"
#include "support/x11/x11_input.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

class AppDelegate;
class AppServices;
class LocalWhisper;

// The dictation road over real components, for the end-to-end tests and the latency
// benchmark: Parlio's delegate launched in this process over the real platform services (the
// X11 key listener, the XTest key sender, AT-SPI on the session's accessibility bus,
// PulseAudio capture and output muting), a private PulseAudio daemon whose default microphone
// is fed through a FIFO, the scripted relay on 127.0.0.1 with a signed-in account, and the
// project's test application focused on its text field. The dictation key (right Ctrl) is
// held and released through XTest, so the real global key listener sees it.
//
// Needs an X server, a session bus with an accessibility bus (run under with_xvfb.sh and
// with-accessibility.sh) and QT_QPA_PLATFORM=xcb. Main thread.
namespace road_test {

// 16 kHz mono 16-bit French speech (espeak-ng), without its opening silence.
QByteArray speech();

// Feeds a FIFO microphone in 20 ms blocks at the pace of real time from a thread of its own,
// going round `pcm` until stopped, so the take hears speech for as long as the key is held.
class PacedFeed {
public:
    PacedFeed(const QString &fifo, QByteArray pcm);
    ~PacedFeed();
    PacedFeed(const PacedFeed &) = delete;
    PacedFeed &operator=(const PacedFeed &) = delete;
    void stop();

private:
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// The daemon's module line of the microphone, fed through `folder`/mic.fifo.
QString microphoneModule(const QString &folder);
QString microphoneFifo(const QString &folder);

// Runs the event loop until `done` holds; false after `timeoutMs`.
bool spinUntil(const std::function<bool()> &done, int timeoutMs = 5000);
// Runs the event loop for `ms` milliseconds.
void spinFor(int ms);

class RoadRig {
public:
    // `pulse` runs the microphone of microphoneModule(`fifoFolder`); it must outlive the rig.
    RoadRig(test_support::PrivatePulse &pulse, QString fifoFolder);
    ~RoadRig();
    RoadRig(const RoadRig &) = delete;
    RoadRig &operator=(const RoadRig &) = delete;

    // Installs `local` as the on-device model before start() (default: one that waits).
    void useLocalModel(std::unique_ptr<LocalWhisper> local);
    // Starts the services, launches the delegate and starts the test application (with the
    // given arguments) with its field focused; empty on success, else what did not start.
    QString start(const QStringList &targetArguments = {});

    // Holds the dictation key, lets the microphone hear speech for `seconds` once the take
    // listens (`whileHeld` runs then, halfway), and releases the key. False when no take
    // started.
    bool dictate(double seconds, const std::function<void()> &whileHeld = {});
    // The two halves of dictate(), for a caller that times the release.
    bool pressAndSpeak(double seconds, const std::function<void()> &whileHeld = {});
    void release();

    // Whether the private daemon's output sink is muted (pactl); none when pactl failed.
    std::optional<bool> outputMuted() const;
    // The clipboard as the test application reads it.
    std::optional<QString> clipboardText();
    // Waits for the test application's field to read `text`.
    bool fieldReads(const QString &text, int timeoutMs = 8000);

    fakes::FakeRelay &relay() { return *relay_; }
    // The keyboard the rig plays: a test types through it as the user.
    test_x11::XTestInput &keyboard() { return keys_; }
    test_support::TargetApp &target() { return target_; }
    AppDelegate &delegate() { return *delegate_; }

private:
    test_support::PrivatePulse &pulse_;
    QString fifoFolder_;
    std::unique_ptr<fakes::FakeRelay> relay_;
    std::unique_ptr<LocalWhisper> local_;
    std::unique_ptr<AppServices> services_;
    std::unique_ptr<AppDelegate> delegate_;
    test_support::TargetApp target_;
    test_x11::XTestInput keys_;
    std::unique_ptr<PacedFeed> feed_;
};

} // namespace road_test
