/*
 * Drives Parlio's dictation end to end over real desktop services, for tests and the latency
 * benchmark. speech() loads the recording, and PacedFeed writes it into the private daemon's FIFO
 * microphone from its own thread at real-time pace. spinUntil() and spinFor() run the Qt event
 * loop so the delegate, the key listener and the test application's replies move while a test
 * waits. RoadRig::start() must come first: it installs doubles and services, launches the delegate
 * and focuses the target's field. pressAndSpeak() and release() then play the right Ctrl through
 * XTest, and the destructor undoes everything in an order the next rig relies on.
 */
#include "road_rig.h"

#include "app/delegate/app_delegate.h"
#include "app/delegate/app_services.h"
#include "app/hotkey/hotkey.h"
#include "app/paste/clipboard_watch.h"
#include "app/paste/paste_restore.h"
#include "audio/local_whisper.h"
#include "look/theme.h"
#include "platform/accessibility_bus.h"
#include "platform/atspi_accessibility.h"
#include "platform/clock.h"
#include "platform/desktop_windows.h"
#include "platform/reset_registry.h"
#include "platform/timeline.h"
#include "store/defaults.h"
#include "store/prefs.h"
#include "store/store.h"

#include "fakes/account_doubles.h"
#include "fakes/fake_desktop_color_scheme.h"
#include "fakes/scripted_local_whisper.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QGuiApplication>

#include <chrono>

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace road_test {

namespace {

// The dictation key of the built-in settings: right Ctrl.
constexpr unsigned xRightControl = 105;
// 16000 samples a second of 16-bit mono is 32000 bytes a second, so half a second is 16000 bytes
// and a 20 ms block is 640.
constexpr qsizetype bytesPerSecond = 16000 * 2;

} // namespace

// Returns an empty array when the file cannot be read or has no "data" chunk; start() treats empty
// as a missing recording.
QByteArray speech()
{
    QFile file(QStringLiteral(PARLIO_SPEECH_WAV));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray wav = file.readAll();
    // Past the "data" tag come its 4-byte tag and 4-byte length (hence +8), then the 16000 bytes
    // of opening silence are skipped.
    const qsizetype data = wav.indexOf("data");
    if (data < 0)
        return {};
    // The recording opens with 0.5 s of silence.
    return wav.mid(data + 8 + bytesPerSecond / 2);
}

// The thread starts inside the constructor and reads stop_ through `this`; stop_ is declared
// before thread_, so it is already initialised when the thread runs.
PacedFeed::PacedFeed(const QString &fifo, QByteArray pcm)
    : thread_([this, path = QFile::encodeName(fifo), pcm = std::move(pcm)] {
        // The rig's, not the program's: the benchmark leaves "rig-" threads out of its times.
        pthread_setname_np(pthread_self(), "rig-microphone");
        // Opening a FIFO for writing without O_NONBLOCK waits until a reader, here the daemon's
        // pipe source, opens it.
        const int fd = ::open(path.constData(), O_WRONLY | O_CLOEXEC);
        if (fd < 0 || pcm.isEmpty())
            return;
        constexpr qsizetype block = bytesPerSecond / 50; // 20 ms
        auto next = std::chrono::steady_clock::now();
        qsizetype at = 0;
        while (!stop_.load()) {
            // Goes back to the start when a whole block no longer fits: with 50000 bytes, at =
            // 49920 plus 640 overruns, so the last 80 bytes are never sent.
            if (at + block > pcm.size())
                at = 0;
            // A failed or empty write ends the feed.
            if (::write(fd, pcm.constData() + at, size_t(block)) <= 0)
                break;
            at += block;
            // Sleeping until an absolute time rather than for 20 ms keeps the pace: a late wake-up
            // is not added to the next block's wait.
            next += std::chrono::milliseconds(20);
            std::this_thread::sleep_until(next);
        }
        ::close(fd);
    })
{
}

// The thread sees the flag at its next loop check, so the join waits at most about one 20 ms block
// once the write loop runs.
PacedFeed::~PacedFeed()
{
    stop();
    if (thread_.joinable())
        thread_.join();
}

void PacedFeed::stop()
{
    stop_.store(true);
}

QString microphoneModule(const QString &folder)
{
    return test_support::PrivatePulse::pipeSource(
        folder, QStringLiteral("mic"), 16000, 1, QStringLiteral("device.bus=usb device.description=Micro"));
}

QString microphoneFifo(const QString &folder)
{
    return test_support::PrivatePulse::fifoPath(folder, QStringLiteral("mic"));
}

// Checks `done` before running events, so a condition already true returns at once; each pass
// processes events for at most 2 ms.
bool spinUntil(const std::function<bool()> &done, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
    }
    return true;
}

void spinFor(int ms)
{
    const QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
}

RoadRig::RoadRig(test_support::PrivatePulse &pulse, QString fifoFolder)
    : pulse_(pulse)
    , fifoFolder_(std::move(fifoFolder))
{
}

// The feed goes first so nothing writes during teardown; the delegate is built over *services_, so
// it is destroyed before them.
RoadRig::~RoadRig()
{
    feed_.reset();
    if (delegate_)
        spinUntil([&] { return !delegate_->busy(); }, 10000);
    target_.stop();
    delegate_.reset();
    services_.reset();
    // Whatever the run made (windows, the statistics' upload holding the run's account, the
    // real desktop services) goes while the relay still answers, so that the next rig of
    // the same process (the benchmark makes one per case) starts as the first did.
    platform::resets::undoAll();
    relay_.reset();
}

void RoadRig::useLocalModel(std::unique_ptr<LocalWhisper> local)
{
    local_ = std::move(local);
}

// Each step returns a reason on its first failure, and the order matters: services and the
// delegate exist before the target app is started and focused.
QString RoadRig::start(const QStringList &targetArguments)
{
    if (!pulse_.running())
        return QStringLiteral("no PulseAudio daemon: ") + pulse_.error();
    if (!keys_.ok())
        return QStringLiteral("no XTest on $DISPLAY");
    if (speech().isEmpty())
        return QStringLiteral("the speech recording is missing");
    // Makes the FIFO-fed "mic" the default source, so the delegate's capture hears the feed.
    pulse_.pactl({QStringLiteral("set-default-source"), QStringLiteral("mic")});

    // The account's keyring and machine id and the desktop's colours are doubles; the rest
    // are the real desktop services, each made on first use through its shared instance.
    fakes::installAccountDoubles();
    relay_ = std::make_unique<fakes::FakeRelay>();
    look::Theme::installDesktop(std::make_unique<fakes::FakeDesktopColorScheme>());

    if (!platform::AccessibilityBus::shared().isEnabled() && !platform::AccessibilityBus::shared().enable())
        return QStringLiteral("the accessibility bus could not be turned on");
    platform::Accessibility::install(std::make_unique<platform::AtspiAccessibility>());
    // local_ is moved out here, so a later start falls back to the scripted model that waits.
    LocalWhisper::install(local_
            ? std::move(local_)
            : std::make_unique<fakes::ScriptedLocalWhisper>(LocalWhisper::State::Waiting));
    ClipboardWatch::install(
        std::make_unique<ClipboardWatch>(QGuiApplication::clipboard(), platform::Clock::system()));
    PasteRestore::install(std::make_unique<PasteRestore>(platform::Timeline::shared()));

    // A user past the tutorial who wants the sound off while dictating.
    Prefs::standard().setValue(QStringLiteral("onboardingDone"), true);
    Prefs::d().setValue(QStringLiteral("muteWhileDictating"), true);

    Store::shared();
    services_ = std::make_unique<AppServices>(platform::Clock::system());
    delegate_ = std::make_unique<AppDelegate>(*services_);
    delegate_->launch();
    // A take can only start once the delegate is armed and the global key listener runs; up to 10
    // s are allowed.
    if (!spinUntil([&] { return delegate_->tapRetryArmed() && Hotkey::shared().running(); }, 10000))
        return QStringLiteral("the key listener did not start");

    if (!target_.start(targetArguments))
        return QStringLiteral("the test application did not start");
    // The launch opened the main window: the user goes back to the field.
    if (!target_.command(QStringLiteral("focus editable")))
        return QStringLiteral("the test application's field took no focus");
    // The field counts as focused only when the active desktop window belongs to the target's
    // process.
    const bool inFront = spinUntil([&] {
        const std::optional<platform::WindowFacts> active = platform::DesktopWindows::shared().active();
        return active && active->pid == target_.pid();
    });
    if (!inFront)
        return QStringLiteral("the test application is not in front");
    return {};
}

// Resetting the previous feed joins its thread before the key goes down. The feed starts only once
// the overlay shows listening; `seconds` is split around `whileHeld`, e.g. 1.5 s gives 750 ms
// before and 750 ms after.
bool RoadRig::pressAndSpeak(double seconds, const std::function<void()> &whileHeld)
{
    feed_.reset();
    keys_.press(xRightControl);
    keys_.sync();
    const bool listening = spinUntil(
        [&] { return delegate_->overlayModel().phase().kind() == OverlayPhase::Kind::listening; }, 3000);
    if (!listening) {
        // The key is let go even when no take started, so the next test does not begin with right
        // Ctrl held.
        release();
        return false;
    }
    feed_ = std::make_unique<PacedFeed>(microphoneFifo(fifoFolder_), speech());
    const int half = int(seconds * 500);
    spinFor(half);
    if (whileHeld)
        whileHeld();
    spinFor(half);
    return true;
}

void RoadRig::release()
{
    keys_.release(xRightControl);
    keys_.sync();
    // The feeding thread ends on its own; it is joined before the next take, away from the
    // moments a benchmark times.
    if (feed_)
        feed_->stop();
}

bool RoadRig::dictate(double seconds, const std::function<void()> &whileHeld)
{
    if (!pressAndSpeak(seconds, whileHeld))
        return false;
    release();
    return true;
}

// Only the exact pactl answers count; anything else, including an error, gives nullopt, which
// compares unequal to both true and false.
std::optional<bool> RoadRig::outputMuted() const
{
    const QString answer
        = pulse_.pactl({QStringLiteral("get-sink-mute"), test_support::PrivatePulse::outputSink()}).trimmed();
    if (answer == u"Mute: yes")
        return true;
    if (answer == u"Mute: no")
        return false;
    return std::nullopt;
}

// Only lines added after the command are searched, from the newest back, so an earlier clipboard
// reply is never returned.
std::optional<QString> RoadRig::clipboardText()
{
    const qsizetype before = target_.lines().size();
    if (!target_.command(QStringLiteral("clipboard")))
        return std::nullopt;
    const QStringList &lines = target_.lines();
    for (qsizetype i = lines.size() - 1; i >= before; --i) {
        if (lines.at(i).startsWith(u"clipboard-text "))
            return test_support::TargetApp::unquote(lines.at(i));
    }
    return std::nullopt;
}

// Matches the target's "text editable" report whose unquoted value equals `text` exactly, within
// `timeoutMs`.
bool RoadRig::fieldReads(const QString &text, int timeoutMs)
{
    return target_
        .waitFor(
            [&](const QString &line) {
                return line.startsWith(u"text editable ") && test_support::TargetApp::unquote(line) == text;
            },
            timeoutMs)
        .has_value();
}

} // namespace road_test
