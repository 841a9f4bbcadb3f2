// One dictation through the delegate, from the key's press to the history, over doubles of
// the desktop: a microphone the test feeds, a window and text field it names, a key sender
// that records, a mute switch, the scripted relay on 127.0.0.1, and a timeline and clock the
// test moves. The press and release rules, the thresholds that drop or keep a take, and
// where the text goes are tables of cases.
#include "account/backend.h"
#include "app/commands/transformer.h"
#include "app/delegate/app_delegate.h"
#include "app/delegate/app_services.h"
#include "app/delegate/dictation_rules.h"
#include "app/names/learner.h"
#include "app/paste/clipboard_watch.h"
#include "app/paste/paste_restore.h"
#include "audio/local_whisper.h"
#include "audio/relay/relay.h"
#include "audio/transcriber.h"
#include "look/voice_pulse.h"
#include "meeting/meeting_controller.h"
#include "platform/accessibility.h"
#include "platform/accessibility_bus.h"
#include "platform/audio_capture.h"
#include "platform/audio_sources.h"
#include "platform/desktop_windows.h"
#include "platform/folders.h"
#include "platform/key_sender.h"
#include "platform/output_mute.h"
#include "platform/reset_registry.h"
#include "platform/sound_output.h"
#include "platform/timeline.h"
#include "store/defaults.h"
#include "store/dictation.h"
#include "store/prefs.h"
#include "store/store.h"
#include "update/updater.h"

#include "fakes/fake_accessibility.h"
#include "fakes/fake_accessibility_bus.h"
#include "fakes/fake_audio_capture.h"
#include "fakes/fake_audio_sources.h"
#include "fakes/fake_clock.h"
#include "fakes/fake_desktop_windows.h"
#include "fakes/fake_key_sender.h"
#include "fakes/fake_output_mute.h"
#include "fakes/fake_relay.h"
#include "fakes/fake_sound_output.h"
#include "fakes/manual_timeline.h"
#include "fakes/scripted_local_whisper.h"
#include "meeting_doubles.h"
#include "support/file_mode.h"
#include "support/folder_snapshot.h"
#include "support/log_lines.h"
#include "support/printers.h"
#include "support/scratch_places.h"
#include "support/temp_home.h"
#include "update/update_doubles.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonObject>
#include <QMimeData>
#include <QScopeGuard>
#include <QTcpServer>
#include <QThread>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using Kind = OverlayPhase::Kind;
using fakes::FakeRelay;

constexpr qint64 editorPid = 4242;
constexpr quint64 editorWindow = 0x2a00007;
constexpr quint32 micIndex = 1;

bool waitUntil(const std::function<bool()> &done, int timeoutMs = 5000)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

std::vector<float> tone(qsizetype count, double amplitude)
{
    std::vector<float> samples(size_t(count), 0.0f);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = float(amplitude * std::sin(2 * M_PI * 220 * double(i) / 16000));
    return samples;
}

// Amplitudes whose recorder levels (20·log10(rms) over [-50 dB, 0 dB]) land where the
// thresholds are tested.
double amplitudeForLevel(double level)
{
    const double rms = std::pow(10.0, (level * 50.0 - 50.0) / 20.0);
    return rms * std::sqrt(2.0);
}

class DictationRoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        relay = std::make_unique<FakeRelay>();
        answerEverything(QStringLiteral("Bonjour à tous"));

        auto timelineOwned = std::make_unique<fakes::ManualTimeline>();
        timeline = timelineOwned.get();
        platform::Timeline::install(std::move(timelineOwned));
        auto bus = std::make_unique<fakes::FakeAccessibilityBus>();
        bus->enabled = true;
        accessibilityBus = bus.get();
        platform::AccessibilityBus::install(std::move(bus));
        // One USB microphone, the server's default; no microphone chosen in the settings.
        auto serverOwned = std::make_unique<fakes::FakeAudioSources>();
        serverOwned->list.append(
            fakes::FakeAudioSources::mic(micIndex, QStringLiteral("usb-mic"), QStringLiteral("Micro USB")));
        serverOwned->defaultName = QStringLiteral("usb-mic");
        platform::AudioSources::install(std::move(serverOwned));
        auto sourcesOwned = std::make_unique<fakes::FakeAudioCaptureSources>();
        sourcesOwned->working.insert(micIndex);
        sources = sourcesOwned.get();
        platform::AudioCaptureSources::install(std::move(sourcesOwned));
        auto windowsOwned = std::make_unique<fakes::FakeDesktopWindows>();
        windows = windowsOwned.get();
        windows->front = platform::WindowFacts{
            editorWindow, editorPid, QStringLiteral("gedit"), QStringLiteral("Gedit")};
        windows->titles.insert(editorWindow, QStringLiteral("notes.txt"));
        platform::DesktopWindows::install(std::move(windowsOwned));
        auto accessibilityOwned = std::make_unique<fakes::FakeAccessibility>();
        accessibility = accessibilityOwned.get();
        focusTextField();
        platform::Accessibility::install(std::move(accessibilityOwned));
        auto keysOwned = std::make_unique<fakes::FakeKeySender>();
        keys = keysOwned.get();
        platform::KeySender::install(std::move(keysOwned));
        auto muteOwned = std::make_unique<fakes::FakeOutputMute>();
        muteOwned->defaultName = QStringLiteral("speakers");
        muteOwned->muted.insert(QStringLiteral("speakers"), false);
        mute = muteOwned.get();
        platform::OutputMute::install(std::move(muteOwned));
        LocalWhisper::install(std::make_unique<fakes::ScriptedLocalWhisper>(LocalWhisper::State::Waiting));
        ClipboardWatch::install(std::make_unique<ClipboardWatch>(QGuiApplication::clipboard(), clock));
        PasteRestore::install(std::make_unique<PasteRestore>(platform::Timeline::shared()));
        Store::shared();

        services = std::make_unique<AppServices>(clock);
        delegate = std::make_unique<AppDelegate>(*services);
        QGuiApplication::clipboard()->setText(QStringLiteral("ce que j'avais copié"));
    }

    void TearDown() override { endParlio(); }

    // What the program's end does to what the run made: the delegate and its services go,
    // then everything the run made once for the rest of its life. The clipboard watch
    // installed above reads this fixture's clock: what the test made goes now, while the
    // clock and the relay still exist.
    void endParlio()
    {
        if (delegate)
            waitUntil([&] { return !delegate->busy(); });
        delegate.reset();
        services.reset();
        platform::resets::undoAll();
    }

    // The relay hears `heard` in any audio; clean-up gives back `cleaned` (the heard text
    // when empty).
    void answerEverything(const QString &heard, const QString &cleaned = {},
        std::chrono::milliseconds delay = std::chrono::milliseconds(0))
    {
        relay->handle([=](const fakes::RecordedRequest &request) {
            if (request.header(QByteArrayLiteral("content-type")).startsWith("multipart/"))
                return FakeRelay::text(heard, delay);
            return FakeRelay::text(cleaned.isEmpty() ? heard : cleaned, delay);
        });
    }

    void focusTextField()
    {
        fakes::FakeAccessibility::Object field;
        field.facts.role = QStringLiteral("text");
        field.facts.editableText = true;
        field.facts.text = true;
        accessibility->add(editorPid, QStringLiteral("/field"), field, true);
    }

    void focusNothingEditable()
    {
        fakes::FakeAccessibility::Object frame;
        frame.facts.role = QStringLiteral("frame");
        accessibility->add(editorPid, QStringLiteral("/frame"), frame, true);
    }

    // Moves the clock and the timeline together.
    void pass(double seconds)
    {
        const qint64 ms = qint64(std::llround(seconds * 1000));
        clock.set(clock.now().addMSecs(ms));
        timeline->advance(ms);
    }

    // The microphone hears a tone at `level` for `seconds`, fed in 0.05 s blocks so the pill's
    // meter reads each; without a take, time only passes.
    void speak(double seconds, double level)
    {
        const double amplitude = level > 0 ? amplitudeForLevel(level) : 0.0;
        for (double spoken = 0; spoken < seconds - 1e-9; spoken += 0.05) {
            // A modifier's press opens the microphone before the take shows.
            if (phase() != Kind::listening && !delegate->waitingForHold()) {
                pass(0.05);
                continue;
            }
            const int heard = delegate->recorder().framesHeard();
            sources->feed(micIndex, tone(800, amplitude), 1, 16000);
            waitUntil([&] { return delegate->recorder().framesHeard() > heard; }, 2000);
            pass(0.05);
            // The program's loop turns between two blocks of sound: what the timeline's step
            // queued (a hold reached) runs now, even when the block was heard at once.
            QCoreApplication::processEvents();
        }
    }

    Kind phase() { return delegate->overlayModel().phase().kind(); }
    QString phaseText() { return delegate->overlayModel().phase().text(); }

    // Waits for the take's text work to end. A pasted dictation is recorded once the field
    // reads the text, as a text field does when Ctrl+V reaches it; when the window in front
    // takes no paste (`windowTakesPaste` false), the test lets that wait run out.
    bool settled()
    {
        return waitUntil(
            [&] {
                if (delegate->recordingAfterPaste()) {
                    if (windowTakesPaste)
                        QGuiApplication::clipboard()->text();
                    else
                        pass(dictation::pasteReadWait);
                }
                return !delegate->busy();
            },
            8000);
    }

    // The sounds the interface plays, and every phase the pill goes through, as the program
    // wires them at launch.
    void listenToThePill()
    {
        auto output = std::make_unique<fakes::FakeSoundOutput>();
        sounds = output->log();
        platform::SoundOutput::install(std::move(output));
        look::VoicePulse::shared().follow(delegate->overlayModel());
        QObject::connect(&delegate->overlayModel(), &OverlayModel::phaseChanged,
            [this](const OverlayPhase &shown) { phases.append(shown); });
    }
    int doneSounds()
    {
        QCoreApplication::processEvents(); // the pulse takes each phase a turn later
        return int(sounds->calls.count(QStringLiteral("done:play")));
    }
    bool shown(Kind kind) const
    {
        return std::any_of(
            phases.begin(), phases.end(), [kind](const OverlayPhase &p) { return p.kind() == kind; });
    }
    bool shownText(const QString &prefix) const
    {
        return std::any_of(
            phases.begin(), phases.end(), [&](const OverlayPhase &p) { return p.text().startsWith(prefix); });
    }

    QList<Dictation> history() { return Store::shared().items(); }

    // One dictation of the scripted "Bonjour à tous": pasted, kept in the history with its
    // recording, and that recording sent to the service.
    void expectOneTakeRecordedTranscribedAndPasted()
    {
        EXPECT_EQ(pastes(), 1);
        EXPECT_EQ(phase(), Kind::done);
        ASSERT_EQ(history().size(), 1);
        EXPECT_EQ(history().first().text, QStringLiteral("Bonjour à tous"));
        EXPECT_TRUE(history().first().audio.has_value()) << "the recording was kept";
        bool audioSent = false;
        for (const fakes::RecordedRequest &post : relay->posts()) {
            for (const auto &[name, data] : FakeRelay::form(post))
                audioSent = audioSent || (name == u"fichier" && !data.isEmpty());
        }
        EXPECT_TRUE(audioSent) << "the take's recording went to the service";
    }

    int pastes() const
    {
        return int(
            std::count(keys->sent.begin(), keys->sent.end(), platform::KeyChord{platform::SentKey::V, true}));
    }

    void dictate(double seconds, double level = 0.8)
    {
        delegate->keyDown(false);
        speak(seconds, level);
        delegate->keyUp();
    }
    // Once the pill thinks, the request has left and where the text goes has been read.
    bool thinking()
    {
        return waitUntil([&] { return phase() == Kind::thinking; }, 8000);
    }

    void meetingsOpeningOn(test_support::Gate &micOpens);

    bool windowTakesPaste = true;
    std::shared_ptr<fakes::FakeSoundOutput::Log> sounds;
    QList<OverlayPhase> phases;
    fakes::ManualClock clock;
    fakes::ManualTimeline *timeline = nullptr;
    fakes::FakeAccessibilityBus *accessibilityBus = nullptr;
    fakes::FakeAudioCaptureSources *sources = nullptr;
    fakes::FakeDesktopWindows *windows = nullptr;
    fakes::FakeAccessibility *accessibility = nullptr;
    fakes::FakeKeySender *keys = nullptr;
    fakes::FakeOutputMute *mute = nullptr;
    std::unique_ptr<FakeRelay> relay;
    std::unique_ptr<AppServices> services;
    std::unique_ptr<AppDelegate> delegate;
};

// --- presses and releases ---

enum class Ev { press, release, wait };
struct Step {
    Ev event;
    double seconds = 0; // for wait
    double level = 0.8; // what the microphone hears meanwhile
};

struct PressCase {
    const char *label;
    std::vector<Step> steps;
    bool listening;
    bool handsFree;
    const char *badge;
};

class PressRules : public DictationRoad, public ::testing::WithParamInterface<PressCase> { };

TEST_P(PressRules, EndInTheExpectedState)
{
    const PressCase &c = GetParam();
    for (const Step &step : c.steps) {
        if (step.event == Ev::press)
            delegate->keyDown(false);
        else if (step.event == Ev::release)
            delegate->keyUp();
        else
            speak(step.seconds, step.level);
    }
    // A take that ended shows its next phase once its request has left, a turn or two later.
    if (c.listening)
        EXPECT_EQ(phase(), Kind::listening);
    else
        EXPECT_TRUE(waitUntil([&] { return phase() != Kind::listening; }, 8000));
    EXPECT_EQ(delegate->handsFree(), c.handsFree);
    if (c.listening) {
        EXPECT_EQ(delegate->overlayModel().badge(), QString::fromUtf8(c.badge));
    }
    if (phase() == Kind::listening)
        delegate->cancelByUser();
}

INSTANTIATE_TEST_SUITE_P(Cases, PressRules,
    ::testing::Values(PressCase{"HeldPressListens", {{Ev::press}, {Ev::wait, 0.5}}, true, false, ""},
        PressCase{"TapThenPressSoonStartsHandsFree",
            {{Ev::press}, {Ev::wait, 0.2}, {Ev::release}, {Ev::wait, 0.3}, {Ev::press}}, true, true,
            "Mains libres"},
        PressCase{"TheSecondPressReleaseDoesNotEndHandsFree",
            {{Ev::press}, {Ev::wait, 0.2}, {Ev::release}, {Ev::wait, 0.3}, {Ev::press}, {Ev::wait, 0.2},
                {Ev::release}, {Ev::wait, 1.0}, {Ev::release}},
            true, true, "Mains libres"},
        PressCase{"TapThenPressLaterIsAHeldTake",
            {{Ev::press}, {Ev::wait, 0.2}, {Ev::release}, {Ev::wait, 0.5}, {Ev::press}}, true, false, ""},
        // A silent take ends at once with its message, so the next press may start another.
        PressCase{"ALongPressIsNoTap",
            {{Ev::press}, {Ev::wait, 0.4, 0.0}, {Ev::release}, {Ev::wait, 0.1}, {Ev::press}}, true, false,
            ""},
        PressCase{"APressEndsHandsFree",
            {{Ev::press}, {Ev::wait, 0.2}, {Ev::release}, {Ev::wait, 0.3}, {Ev::press}, {Ev::release},
                {Ev::wait, 1.0}, {Ev::press}},
            false, false, ""},
        PressCase{"TheEndingPressReleaseStartsNothing",
            {{Ev::press}, {Ev::wait, 0.2}, {Ev::release}, {Ev::wait, 0.3}, {Ev::press}, {Ev::release},
                {Ev::wait, 1.0}, {Ev::press}, {Ev::release}, {Ev::wait, 0.1}},
            false, false, ""}),
    [](const auto &info) { return std::string(info.param.label); });

// --- one end per take ---

// Whatever else tries to end a take once it has ended (a click on the pill, the hands-free key,
// the cancel, an interruption, a press), and however soon after the release, the take is
// transcribed once, pasted once and recorded once with its audio.
enum class Second { finish, toggle, cancel, abort, press };
enum class When { atOnce, nextTurn, requestGone };
struct OneEndCase {
    const char *label;
    Second second;
    When when;
};

class OneEnd : public DictationRoad, public ::testing::WithParamInterface<OneEndCase> { };

TEST_P(OneEnd, ASecondEndOfTheSameTakeDoesNothing)
{
    const OneEndCase &c = GetParam();
    answerEverything(QStringLiteral("bonjour à tous"), QStringLiteral("Bonjour à tous."));
    dictate(1.0);
    if (c.when == When::nextTurn) {
        QCoreApplication::processEvents();
    } else if (c.when == When::requestGone) {
        ASSERT_TRUE(relay->waitForPosts(1));
    }
    switch (c.second) {
    case Second::finish:
        delegate->finish();
        break;
    case Second::toggle:
        delegate->toggleHandsFree();
        break;
    case Second::cancel:
        delegate->cancelByUser();
        break;
    case Second::abort:
        delegate->abort();
        break;
    case Second::press:
        delegate->keyDown(false);
        delegate->keyUp();
        break;
    }
    ASSERT_TRUE(settled());
    EXPECT_EQ(relay->posts().size(), 2) << "one transcription, one clean-up";
    EXPECT_EQ(pastes(), 1);
    ASSERT_EQ(history().size(), 1);
    const Dictation d = history().first();
    EXPECT_EQ(d.text, QStringLiteral("Bonjour à tous."));
    ASSERT_TRUE(d.audio.has_value());
    Store::flush();
    EXPECT_TRUE(Store::listAudio().contains(*d.audio));
    EXPECT_FALSE(delegate->listening());
}

INSTANTIATE_TEST_SUITE_P(Cases, OneEnd,
    ::testing::Values(OneEndCase{"FinishAtOnce", Second::finish, When::atOnce},
        OneEndCase{"FinishNextTurn", Second::finish, When::nextTurn},
        OneEndCase{"FinishOnceTheRequestLeft", Second::finish, When::requestGone},
        OneEndCase{"ClickAtOnce", Second::toggle, When::atOnce},
        OneEndCase{"ClickNextTurn", Second::toggle, When::nextTurn},
        OneEndCase{"CancelAtOnce", Second::cancel, When::atOnce},
        OneEndCase{"CancelNextTurn", Second::cancel, When::nextTurn},
        OneEndCase{"CancelOnceTheRequestLeft", Second::cancel, When::requestGone},
        OneEndCase{"InterruptionAtOnce", Second::abort, When::atOnce},
        OneEndCase{"InterruptionNextTurn", Second::abort, When::nextTurn},
        OneEndCase{"PressAtOnce", Second::press, When::atOnce}),
    [](const auto &info) { return std::string(info.param.label); });

// --- a dictation key that is a modifier ---

// The user's AltGr or Ctrl: nothing anyone notices until the key has been held alone for
// 0.3 s; let go sooner or joined by another key, it leaves nothing behind.
enum class Hold { press, release, chord, wait };
struct HoldStep {
    Hold event;
    double seconds = 0;
};
struct HoldCase {
    const char *label;
    std::vector<HoldStep> steps;
    bool shown; // the pill ever listened
    int stored; // history entries at the end
    double seconds = 0; // the stored take's length, from the press
    bool handsFree = false; // still listening hands-free at the end
};

class ModifierKey : public DictationRoad, public ::testing::WithParamInterface<HoldCase> { };

TEST_P(ModifierKey, ActsOnlyOnceHeldAlone)
{
    const HoldCase &c = GetParam();
    Prefs::d().setValue(QStringLiteral("muteWhileDictating"), true);
    bool shown = false;
    QObject::connect(&delegate->overlayModel(), &OverlayModel::phaseChanged, delegate.get(),
        [&](const OverlayPhase &p) { shown = shown || p.kind() == Kind::listening; });
    bool mutedWhileHeldShort = false;
    bool sentWhileHeld = false;
    bool down = false;
    size_t sentAtPress = 0;
    for (const HoldStep &step : c.steps) {
        switch (step.event) {
        case Hold::press:
            delegate->keyDown(false, dictation::HeldKey::otherModifier);
            down = true;
            sentAtPress = keys->sent.size();
            break;
        case Hold::release:
            delegate->keyUp();
            down = false;
            break;
        case Hold::chord:
            delegate->interrupted();
            break;
        case Hold::wait:
            speak(step.seconds, 0.8);
            break;
        }
        if (delegate->waitingForHold() && !delegate->listening()) {
            mutedWhileHeldShort = mutedWhileHeldShort || mute->muted.value(QStringLiteral("speakers"), false);
            EXPECT_EQ(relay->warmUps(), 0) << c.label << ": warmed up before the hold was long enough";
        }
        sentWhileHeld = sentWhileHeld || (down && keys->sent.size() > sentAtPress);
    }
    EXPECT_FALSE(mutedWhileHeldShort) << c.label;
    EXPECT_FALSE(sentWhileHeld) << c.label << ": a key was typed while the modifier was held";
    EXPECT_EQ(shown, c.shown) << c.label;
    EXPECT_EQ(delegate->handsFree(), c.handsFree) << c.label;
    if (c.handsFree) {
        delegate->cancelByUser();
        return;
    }
    pass(0.2); // the selection's copy, sent at the release, is read
    ASSERT_TRUE(settled());
    EXPECT_FALSE(mute->muted.value(QStringLiteral("speakers"), true)) << c.label;
    ASSERT_EQ(history().size(), c.stored) << c.label;
    if (c.stored) {
        EXPECT_NEAR(history().first().seconds, c.seconds, 0.06) << c.label;
    }
    if (!c.shown) {
        EXPECT_EQ(relay->warmUps(), 0) << c.label;
        EXPECT_TRUE(relay->posts().isEmpty()) << c.label;
        EXPECT_TRUE(keys->sent.empty()) << c.label;
        EXPECT_FALSE(QFileInfo::exists(delegate->recorder().url())) << c.label << ": the take's file stayed";
        EXPECT_TRUE(phase() == Kind::idle || phase() == Kind::hidden) << c.label;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ModifierKey,
    ::testing::Values(
        HoldCase{"ATapLeavesNothing", {{Hold::press}, {Hold::wait, 0.2}, {Hold::release}}, false, 0},
        HoldCase{"AChordLeavesNothing",
            {{Hold::press}, {Hold::wait, 0.25}, {Hold::chord}, {Hold::wait, 0.5}, {Hold::release}}, false, 0},
        HoldCase{"HeldAloneItDictatesFromThePress", {{Hold::press}, {Hold::wait, 1.0}, {Hold::release}}, true,
            1, 1.0},
        HoldCase{"AChordAfterTheHoldEndsTheTakeUnrecorded",
            {{Hold::press}, {Hold::wait, 0.7}, {Hold::chord}, {Hold::wait, 0.2}, {Hold::release}}, true, 0},
        HoldCase{"TwoTapsStartHandsFree",
            {{Hold::press}, {Hold::wait, 0.1}, {Hold::release}, {Hold::wait, 0.1}, {Hold::press},
                {Hold::wait, 0.1}, {Hold::release}, {Hold::wait, 1.0}},
            true, 0, 0, true},
        HoldCase{"TypingDuringHandsFreeGoesOn",
            {{Hold::press}, {Hold::wait, 0.1}, {Hold::release}, {Hold::wait, 0.1}, {Hold::press},
                {Hold::wait, 0.1}, {Hold::release}, {Hold::wait, 0.5}, {Hold::press}, {Hold::wait, 0.1},
                {Hold::chord}, {Hold::wait, 0.5}},
            true, 0, 0, true},
        HoldCase{"ATapEndsHandsFree",
            {{Hold::press}, {Hold::wait, 0.1}, {Hold::release}, {Hold::wait, 0.1}, {Hold::press},
                {Hold::wait, 0.1}, {Hold::release}, {Hold::wait, 1.0}, {Hold::press}, {Hold::wait, 0.1},
                {Hold::release}},
            true, 1, 1.2}),
    [](const auto &info) { return std::string(info.param.label); });

// The selection's copy key is not typed while the modifier is held (it would combine with it):
// it goes at the release, and a selection it finds still makes the take a command on it.
TEST_F(DictationRoad, TheCopyWaitsForTheModifiersReleaseAndStillFindsTheSelection)
{
    keys->onSend = [](platform::KeyChord chord) {
        if (chord == platform::KeyChord{platform::SentKey::C, true})
            QGuiApplication::clipboard()->setText(QStringLiteral("le texte choisi dans l'éditeur"));
    };
    answerEverything(QStringLiteral("Mets-le en majuscules"), QStringLiteral("LE TEXTE CHOISI"));
    delegate->keyDown(false, dictation::HeldKey::otherModifier);
    speak(1.0, 0.8);
    ASSERT_EQ(phase(), Kind::listening);
    EXPECT_TRUE(keys->sent.empty());
    delegate->keyUp();
    ASSERT_EQ(keys->sent.size(), 1U);
    EXPECT_EQ(keys->sent.front(), (platform::KeyChord{platform::SentKey::C, true}));
    pass(0.2);
    ASSERT_TRUE(settled());
    ASSERT_EQ(history().size(), 1);
    EXPECT_EQ(history().first().transform, QStringLiteral("Mets-le en majuscules"));
    EXPECT_EQ(history().first().text, QStringLiteral("LE TEXTE CHOISI"));
    // A copied selection is not known to be editable: the result goes to the clipboard.
    EXPECT_EQ(phaseText(), QStringLiteral("Copié"));
    EXPECT_EQ(pastes(), 0);
}

// Under a held Ctrl the copy key is Ctrl+C all the same: it goes as the take starts, so the
// release waits for nothing.
TEST_F(DictationRoad, UnderAHeldControlTheCopyGoesAsTheTakeStarts)
{
    delegate->keyDown(false, dictation::HeldKey::control);
    speak(0.25, 0.8);
    EXPECT_TRUE(keys->sent.empty());
    EXPECT_NE(phase(), Kind::listening);
    speak(0.5, 0.8);
    ASSERT_EQ(phase(), Kind::listening);
    ASSERT_EQ(keys->sent.size(), 1U);
    EXPECT_EQ(keys->sent.front(), (platform::KeyChord{platform::SentKey::C, true}));
    delegate->keyUp();
    EXPECT_TRUE(relay->waitForPosts(1)) << "the request leaves at the release";
    ASSERT_TRUE(settled());
    EXPECT_EQ(keys->sent.size(), 2U) << "the copy, then the paste";
    EXPECT_EQ(history().size(), 1);
}

TEST_F(DictationRoad, APressWhileTheLastDictationIsWrittenDoesNothing)
{
    answerEverything(QStringLiteral("Bonjour"), {}, std::chrono::milliseconds(300));
    dictate(1.0);
    ASSERT_TRUE(delegate->busy());
    ASSERT_TRUE(thinking());
    const OverlayPhase shown = delegate->overlayModel().phase();
    delegate->keyDown(false);
    EXPECT_EQ(delegate->overlayModel().phase(), shown);
    delegate->keyUp();
    EXPECT_TRUE(settled());
    EXPECT_EQ(history().size(), 1);
}

// --- what ends a take, and what it leaves ---

struct StopCase {
    const char *label;
    double seconds;
    double level;
    bool whisper;
    // What stays: -1 nothing and the pill at rest; 0 nothing and "Rien entendu"; 1 an entry.
    int outcome;
};

class StopRules : public DictationRoad, public ::testing::WithParamInterface<StopCase> { };

TEST_P(StopRules, ShortAndSilentTakesLeaveNothing)
{
    const StopCase &c = GetParam();
    Prefs::d().setValue(QStringLiteral("whisperMode"), c.whisper);
    dictate(c.seconds, c.level);
    ASSERT_TRUE(settled());
    switch (c.outcome) {
    case -1:
        EXPECT_TRUE(phase() == Kind::idle || phase() == Kind::hidden);
        EXPECT_TRUE(history().isEmpty());
        break;
    case 0:
        EXPECT_EQ(phase(), Kind::error);
        EXPECT_TRUE(phaseText().startsWith(QStringLiteral("Rien entendu sur "))) << phaseText().toStdString();
        EXPECT_TRUE(history().isEmpty());
        break;
    default:
        ASSERT_EQ(history().size(), 1);
        EXPECT_EQ(history().first().text, QStringLiteral("Bonjour à tous"));
    }
}

// The recorder opens the default input here (no microphone chosen): silent under 0.08.
INSTANTIATE_TEST_SUITE_P(Cases, StopRules,
    ::testing::Values(StopCase{"ShortTakeDropped", 0.3, 0.8, false, -1},
        StopCase{"JustLongEnoughGoesOn", 0.4, 0.8, false, 1},
        StopCase{"QuietOnTheDefaultInputIsSilent", 1.0, 0.05, false, 0},
        StopCase{"AudibleOnTheDefaultInputGoesOn", 1.0, 0.2, false, 1},
        StopCase{"WhisperModeHearsQuietSpeech", 1.0, 0.03, true, 1},
        StopCase{"WhisperModeStillDropsSilence", 1.0, 0.0, true, 0}),
    [](const auto &info) { return std::string(info.param.label); });

struct AbortCase {
    const char *label;
    double seconds;
    double level;
    bool kept;
};

class AbortRules : public DictationRoad, public ::testing::WithParamInterface<AbortCase> { };

TEST_P(AbortRules, AnInterruptedTakeIsKeptOnlyWhenSomethingWasSaid)
{
    const AbortCase &c = GetParam();
    delegate->keyDown(false);
    speak(c.seconds, c.level);
    delegate->abort();
    EXPECT_TRUE(phase() == Kind::idle || phase() == Kind::hidden);
    ASSERT_EQ(history().size(), c.kept ? 1 : 0);
    if (c.kept) {
        const Dictation d = history().first();
        EXPECT_EQ(d.status, QStringLiteral("dismissed"));
        EXPECT_TRUE(d.text.isEmpty());
        EXPECT_NEAR(d.seconds, c.seconds, 0.06);
        ASSERT_TRUE(d.audio.has_value());
        Store::flush();
        EXPECT_TRUE(Store::listAudio().contains(*d.audio));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, AbortRules,
    ::testing::Values(AbortCase{"ShortTake", 1.0, 0.8, false}, AbortCase{"QuietTake", 2.0, 0.05, false},
        AbortCase{"SpokenTake", 2.0, 0.3, true}),
    [](const auto &info) { return std::string(info.param.label); });

TEST_F(DictationRoad, AnInterruptionDuringHandsFreeIsIgnoredAndTheUsersCancelKeepsNothing)
{
    delegate->keyDown(false);
    speak(0.2, 0.8);
    delegate->keyUp();
    speak(0.3, 0.8);
    delegate->keyDown(false);
    ASSERT_TRUE(delegate->handsFree());
    delegate->interrupted();
    EXPECT_EQ(phase(), Kind::listening);
    speak(2.0, 0.8);
    delegate->cancelByUser();
    EXPECT_TRUE(phase() == Kind::idle || phase() == Kind::hidden);
    EXPECT_FALSE(delegate->handsFree());
    EXPECT_TRUE(history().isEmpty());
}

struct EmptyCase {
    const char *label;
    double seconds;
    bool stored;
};

class EmptyTranscription : public DictationRoad, public ::testing::WithParamInterface<EmptyCase> { };

TEST_P(EmptyTranscription, IsStoredAsFailedOnlyFromTwoSeconds)
{
    answerEverything(QString());
    dictate(GetParam().seconds);
    ASSERT_TRUE(settled());
    EXPECT_EQ(phase(), Kind::error);
    ASSERT_EQ(history().size(), GetParam().stored ? 1 : 0);
    if (GetParam().stored) {
        EXPECT_EQ(history().first().status, QStringLiteral("failed"));
        EXPECT_TRUE(history().first().audio.has_value());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, EmptyTranscription,
    ::testing::Values(EmptyCase{"Short", 1.5, false}, EmptyCase{"Long", 3.0, true}),
    [](const auto &info) { return std::string(info.param.label); });

// The service answered, with no text: the pill says nothing was heard, and so does the take's
// row in the history and on the home page, as the history file gives it back at the next
// start; never that the service did not answer.
TEST_F(DictationRoad, NothingHeardRowSaysWhatThePillSaid)
{
    answerEverything(QString());
    dictate(3.0);
    ASSERT_TRUE(settled());
    EXPECT_EQ(phase(), Kind::error);
    EXPECT_EQ(phaseText(), QStringLiteral("Rien entendu"));
    ASSERT_EQ(history().size(), 1);
    const Dictation d = history().first();
    EXPECT_EQ(d.status, QStringLiteral("failed"));
    const QDateTime now = QDateTime::currentDateTimeUtc();
    EXPECT_EQ(d.failedLabel(now), QStringLiteral("Rien entendu."));
    const std::optional<Dictation> read = Dictation::fromJson(d.toJson());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->failedLabel(now), QStringLiteral("Rien entendu."));
}

// This computer's backend, at an address the user set, no longer runs: the connection is
// refused at once. The pill says so in a few words, the cause first, that fit a small screen;
// the take's row in the history gives the whole advice, the address named.
TEST_F(DictationRoad, ALocalServiceNotRunningIsToldInAFewWordsAndWhollyInItsRow)
{
    ASSERT_TRUE(QDir().mkpath(platform::folders::supportDir() + QStringLiteral("/backend-local")));
    quint16 closed = 0;
    {
        QTcpServer listening;
        ASSERT_TRUE(listening.listen(QHostAddress::LocalHost));
        closed = listening.serverPort();
    }
    const QString address = QStringLiteral("http://127.0.0.1:") + QString::number(closed);
    BackendConfig config = Backend::config();
    config.url = QUrl(address);
    Backend::configure(config);
    const bool hadAddress = qEnvironmentVariableIsSet("PARLIO_BACKEND_URL");
    const QByteArray addressBefore = qgetenv("PARLIO_BACKEND_URL");
    qputenv("PARLIO_BACKEND_URL", address.toUtf8());
    const auto putBack = qScopeGuard([&] {
        if (hadAddress)
            qputenv("PARLIO_BACKEND_URL", addressBefore);
        else
            qunsetenv("PARLIO_BACKEND_URL");
    });

    dictate(1.0);
    ASSERT_TRUE(settled());
    EXPECT_EQ(phase(), Kind::error);
    EXPECT_EQ(phaseText(),
        QStringLiteral(
            "Le service local de cet ordinateur ne tourne pas : l'historique dit comment le démarrer"));
    ASSERT_EQ(history().size(), 1);
    const QString row = history().first().failedLabel(QDateTime::currentDateTimeUtc());
    EXPECT_TRUE(row.startsWith(QStringLiteral("Le service local de cet ordinateur ne tourne pas à ") + address
        + QStringLiteral(", l'adresse de PARLIO_BACKEND_URL : démarre-le à cette adresse")))
        << row.toStdString();
}

TEST_F(DictationRoad, TheDailyLimitIsStoredWithItsReasonAndTheAudio)
{
    relay->handle([](const fakes::RecordedRequest &) {
        return FakeRelay::failure(403, QStringLiteral("plafond_jour"));
    });
    dictate(1.0);
    ASSERT_TRUE(settled());
    ASSERT_EQ(history().size(), 1);
    const Dictation d = history().first();
    EXPECT_EQ(d.status, QStringLiteral("failed"));
    EXPECT_EQ(d.failure, QStringLiteral("plafond_jour"));
    EXPECT_TRUE(d.audio.has_value());
    EXPECT_EQ(phase(), Kind::error);
    EXPECT_FALSE(phaseText().isEmpty());
}

// --- where the text goes ---

TEST_F(DictationRoad, MeetingNotesThatRecordKeepTheSoundOnDuringADictation)
{
    MeetingController::install(
        meeting_doubles::controller(*timeline, std::make_shared<meeting_doubles::LiveCount>()));
    MeetingController::shared().start(QString(), QString());
    ASSERT_TRUE(MeetingController::shared().recording());
    Prefs::d().setValue(QStringLiteral("muteWhileDictating"), true);
    delegate->keyDown(false);
    speak(0.5, 0.8);
    EXPECT_EQ(phase(), Kind::listening);
    EXPECT_FALSE(mute->muted.value(QStringLiteral("speakers"), true));
    speak(0.5, 0.8);
    delegate->keyUp();
    ASSERT_TRUE(settled());
    EXPECT_EQ(pastes(), 1);
    EXPECT_FALSE(mute->muted.value(QStringLiteral("speakers"), true));
}

// The delegate again, over a meeting controller whose microphone opens once `micOpens` does.
void DictationRoad::meetingsOpeningOn(test_support::Gate &micOpens)
{
    delegate.reset();
    MeetingController::install(
        meeting_doubles::controller(*timeline, std::make_shared<meeting_doubles::LiveCount>(), &micOpens));
    delegate = std::make_unique<AppDelegate>(*services);
}

// A meeting keeps the sound on from its acceptance, while its microphone still opens: a
// dictation then leaves the output as it is.
TEST_F(DictationRoad, ADictationWhileTheMeetingsMicrophoneOpensLeavesTheSoundOn)
{
    test_support::Gate micOpens;
    meetingsOpeningOn(micOpens);
    Prefs::d().setValue(QStringLiteral("muteWhileDictating"), true);
    answerEverything(QStringLiteral("bonjour"));
    MeetingController::shared().start(QString(), QString());
    ASSERT_TRUE(MeetingController::shared().opening());
    ASSERT_FALSE(MeetingController::shared().recording());

    delegate->keyDown(false);
    speak(0.5, 0.8);
    EXPECT_EQ(phase(), Kind::listening);
    EXPECT_FALSE(mute->muted.value(QStringLiteral("speakers"), true));
    micOpens.open();
    EXPECT_TRUE(MeetingController::shared().recording());
    speak(0.5, 0.8);
    delegate->keyUp();
    ASSERT_TRUE(settled());
    EXPECT_FALSE(mute->muted.value(QStringLiteral("speakers"), true));
}

// A dictation that muted the output, then a meeting accepted while it still listens: the
// output is heard again at once, before the meeting's microphone has even opened, and the
// dictation's end leaves it on.
TEST_F(DictationRoad, AMeetingAcceptedDuringAMutedDictationUnmutesAtOnce)
{
    test_support::Gate micOpens;
    meetingsOpeningOn(micOpens);
    Prefs::d().setValue(QStringLiteral("muteWhileDictating"), true);
    answerEverything(QStringLiteral("bonjour"));
    delegate->keyDown(false);
    speak(0.5, 0.8);
    ASSERT_EQ(phase(), Kind::listening);
    ASSERT_TRUE(mute->muted.value(QStringLiteral("speakers"), false));

    MeetingController::shared().start(QString(), QString());
    EXPECT_FALSE(mute->muted.value(QStringLiteral("speakers"), true));
    EXPECT_EQ(phase(), Kind::listening);
    micOpens.open();
    speak(0.5, 0.8);
    EXPECT_FALSE(mute->muted.value(QStringLiteral("speakers"), true));
    delegate->keyUp();
    ASSERT_TRUE(settled());
    EXPECT_EQ(pastes(), 1);
    EXPECT_FALSE(mute->muted.value(QStringLiteral("speakers"), true));
}

TEST_F(DictationRoad, TheTextIsPastedIntoTheFieldWithTheSoundMutedMeanwhile)
{
    Prefs::d().setValue(QStringLiteral("muteWhileDictating"), true);
    answerEverything(QStringLiteral("bonjour à tous"), QStringLiteral("Bonjour à tous."));
    delegate->keyDown(false);
    speak(0.5, 0.8);
    EXPECT_TRUE(mute->muted.value(QStringLiteral("speakers"), false));
    speak(0.5, 0.8);
    delegate->keyUp();
    EXPECT_FALSE(mute->muted.value(QStringLiteral("speakers"), true));
    ASSERT_TRUE(settled());

    EXPECT_EQ(pastes(), 1);
    EXPECT_EQ(phase(), Kind::done);
    ASSERT_EQ(history().size(), 1);
    const Dictation d = history().first();
    EXPECT_EQ(d.text, QStringLiteral("Bonjour à tous."));
    EXPECT_EQ(d.raw, QStringLiteral("bonjour à tous"));
    EXPECT_FALSE(d.status.has_value());
    EXPECT_FALSE(d.note.has_value());
    EXPECT_FALSE(d.appName.isEmpty());
    EXPECT_NEAR(d.seconds, 1.0, 0.06);
    EXPECT_TRUE(d.audio.has_value());
    EXPECT_EQ(Prefs::history().value(0), QStringLiteral("Bonjour à tous."));

    pass(1.0);
    EXPECT_TRUE(phase() == Kind::idle || phase() == Kind::hidden);
}

// The history's and the settings' files are written, and the pill says done, once the field
// has read the pasted text, so neither holds the text back; the next take waits for them.
TEST_F(DictationRoad, TheDictationIsRecordedAndShownDoneOnceTheFieldHasReadThePaste)
{
    dictate(1.0);
    ASSERT_TRUE(waitUntil([&] { return pastes() == 1; }));
    EXPECT_EQ(phase(), Kind::thinking);
    EXPECT_TRUE(delegate->busy());
    EXPECT_TRUE(history().isEmpty());
    EXPECT_TRUE(Prefs::history().isEmpty());

    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Bonjour à tous")); // the field reads
    EXPECT_TRUE(waitUntil([&] { return !delegate->busy(); }, 2000));
    EXPECT_EQ(phase(), Kind::done);
    ASSERT_EQ(history().size(), 1);
    EXPECT_EQ(Prefs::history().value(0), QStringLiteral("Bonjour à tous"));
}

TEST_F(DictationRoad, WithNothingEditableFocusedTheTextGoesToTheNotebookAndClipboard)
{
    accessibility->focused.clear();
    focusNothingEditable();
    dictate(1.0);
    ASSERT_TRUE(settled());
    EXPECT_EQ(pastes(), 0);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Bonjour à tous"));
    EXPECT_EQ(phaseText(), QStringLiteral("Noté dans le carnet · copié"));
    ASSERT_EQ(history().size(), 1);
    EXPECT_EQ(history().first().note, true);
    EXPECT_TRUE(history().first().appName.isEmpty());
}

TEST_F(DictationRoad, AWindowChangedDuringTheWaitLeavesTheTextOnTheClipboard)
{
    answerEverything(QStringLiteral("Bonjour"), {}, std::chrono::milliseconds(200));
    dictate(1.0);
    ASSERT_TRUE(thinking());
    windows->front
        = platform::WindowFacts{0x3c00001, 5151, QStringLiteral("firefox"), QStringLiteral("Firefox")};
    ASSERT_TRUE(settled());
    EXPECT_EQ(pastes(), 0);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Bonjour"));
    EXPECT_EQ(phaseText(), QStringLiteral("Fenêtre changée : texte copié, colle-le avec Ctrl+V"));
    EXPECT_EQ(history().size(), 1);
}

// A window that takes no paste (a picture viewer, a form with no field focused that still
// answers as text): nothing reads the pasted text. It stays on the clipboard to be pasted by
// hand, and the pill says so as soon as the paste's last check finds it unread, in place of
// "done" and its sound; the dictation is still in the history.
struct UnreadCase {
    const char *label;
    bool clipboardHeldSomething;
    bool replacedMeanwhile; // another program writes to the clipboard 1 s after the paste
    Kind kind;
    const char *message;
};

class PasteNobodyReadSaysSo : public DictationRoad, public ::testing::WithParamInterface<UnreadCase> { };

TEST_P(PasteNobodyReadSaysSo, EndsWithThePillsMessageInsteadOfDone)
{
    const UnreadCase &c = GetParam();
    listenToThePill();
    windowTakesPaste = false;
    if (!c.clipboardHeldSomething)
        QGuiApplication::clipboard()->clear();
    dictate(1.0);
    ASSERT_TRUE(settled());
    ASSERT_EQ(pastes(), 1);
    // Recorded after the short wait for a read; the pill still waits to know where the text went.
    ASSERT_EQ(history().size(), 1);
    EXPECT_EQ(history().first().text, QStringLiteral("Bonjour à tous"));
    EXPECT_EQ(phase(), Kind::thinking);
    if (c.replacedMeanwhile) {
        pass(0.5);
        QGuiApplication::clipboard()->setText(QStringLiteral("copié par un autre programme"));
    }
    pass(PasteRestore::lastCheck.count() / 1000.0);

    EXPECT_EQ(phase(), c.kind);
    EXPECT_EQ(phaseText(), QString::fromUtf8(c.message));
    EXPECT_FALSE(shown(Kind::done));
    EXPECT_EQ(doneSounds(), 0);
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
        c.replacedMeanwhile ? QStringLiteral("copié par un autre programme")
                            : QStringLiteral("Bonjour à tous"));
}

INSTANTIATE_TEST_SUITE_P(Cases, PasteNobodyReadSaysSo,
    ::testing::Values(UnreadCase{"OverTheUsersCopy", true, false, Kind::info,
                          "Texte non collé : il remplace ton presse-papiers, colle-le avec Ctrl+V"},
        UnreadCase{"OnAnEmptyClipboard", false, false, Kind::info,
            "Texte non collé : texte copié, colle-le avec Ctrl+V"},
        UnreadCase{"ThenReplacedByAnotherProgram", true, true, Kind::error,
            "Texte non collé : retrouve-le dans l'historique"}),
    [](const auto &info) { return std::string(info.param.label); });

// A field that reads the text late, after the history's short wait, still ends done, once.
TEST_F(DictationRoad, APasteReadLateEndsDoneWithItsSound)
{
    listenToThePill();
    windowTakesPaste = false;
    dictate(1.0);
    ASSERT_TRUE(settled());
    EXPECT_EQ(phase(), Kind::thinking);
    EXPECT_EQ(doneSounds(), 0);
    pass(1.0);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Bonjour à tous")); // the field reads
    ASSERT_TRUE(waitUntil([&] { return phase() == Kind::done; }));
    EXPECT_EQ(doneSounds(), 1);
    pass(3.0);
    EXPECT_FALSE(shownText(QStringLiteral("Texte non collé")));
    EXPECT_EQ(doneSounds(), 1);
}

struct EnterCase {
    const char *label;
    const char *heard;
    int stored;
    int pastes;
    int returns; // after 0.25 s
};

class EnterCommand : public DictationRoad, public ::testing::WithParamInterface<EnterCase> { };

TEST_P(EnterCommand, PressesReturnWhereTheTextWent)
{
    const EnterCase &c = GetParam();
    Prefs::d().setValue(QStringLiteral("pressEnterCommand"), true);
    answerEverything(QString::fromUtf8(c.heard), QStringLiteral("Je suis en route."));
    dictate(1.0);
    ASSERT_TRUE(settled());
    pass(0.3);
    EXPECT_EQ(history().size(), c.stored);
    EXPECT_EQ(pastes(), c.pastes);
    EXPECT_EQ(
        int(std::count(keys->sent.begin(), keys->sent.end(), platform::KeyChord{platform::SentKey::Return})),
        c.returns);
}

INSTANTIATE_TEST_SUITE_P(Cases, EnterCommand,
    ::testing::Values(EnterCase{"Alone", "Appuie sur Entrée.", 0, 0, 1},
        EnterCase{"AfterASentence", "Je suis en route, appuie sur entrée", 1, 1, 1},
        EnterCase{"NotSaid", "Je suis en route", 1, 1, 0}),
    [](const auto &info) { return std::string(info.param.label); });

TEST_F(DictationRoad, AShortTranslationWithNothingCopiedAsksForACopy)
{
    ClipboardWatch::shared().forget();
    answerEverything(QStringLiteral("Traduis en anglais"));
    dictate(1.0);
    ASSERT_TRUE(settled());
    EXPECT_EQ(phaseText(), QStringLiteral("Copie d'abord le message (Ctrl+C), puis redis-le"));
    EXPECT_TRUE(history().isEmpty());
}

// --- after the text went in: the learner's words, a command on copied text ---

// The user corrects a pasted name by hand; once the learner's model keeps it, the pill says
// "Appris : " with the "done" sound, but only while no other take is under way: a take that
// listens or is being written keeps its pill.
enum class LearnedDuring { rest, nextTakeListening, nextTakeWritten };
struct LearnedCase {
    const char *label;
    LearnedDuring during;
};

class LearnedWords : public DictationRoad, public ::testing::WithParamInterface<LearnedCase> {
protected:
    // The relay hears a name it misspells, cleans the text up unchanged, and its model keeps
    // the corrected name as a word worth learning.
    void scriptLearning()
    {
        relay->handle([](const fakes::RecordedRequest &request) {
            if (request.header(QByteArrayLiteral("content-type")).startsWith("multipart/"))
                return FakeRelay::text(QStringLiteral("Rendez-vous avec Jean Dupond"));
            if (request.json().value(QStringLiteral("system")).toString() == Learner::classifyPrompt())
                return FakeRelay::text(QStringLiteral("{\"mots\": [\"Dupont\"]}"));
            return FakeRelay::text(QStringLiteral("Rendez-vous avec Jean Dupond"));
        });
    }
    void fieldShows(const QString &text) { accessibility->objects[QStringLiteral("/field")].text = text; }
};

TEST_P(LearnedWords, SayApprisOnlyWhenNoTakeIsUnderWay)
{
    const LearnedDuring during = GetParam().during;
    listenToThePill();
    scriptLearning();
    dictate(1.0);
    ASSERT_TRUE(settled());
    ASSERT_EQ(pastes(), 1);
    // The field holds the pasted text; the user corrects the name, then leaves the field.
    fieldShows(QStringLiteral("Salut, Rendez-vous avec Jean Dupond"));
    pass(0.5);
    fieldShows(QStringLiteral("Salut, Rendez-vous avec Jean Dupont"));
    pass(1.0);
    const int soundsBefore = doneSounds();
    const qsizetype postsBefore = relay->posts().size();
    if (during != LearnedDuring::rest)
        relay->server.hold();
    accessibility->focused.remove(editorPid);
    pass(1.0);
    if (during != LearnedDuring::rest) {
        // The model's answer comes back while the next take listens, or once it is written.
        ASSERT_TRUE(relay->waitForPosts(int(postsBefore) + 1));
        focusTextField();
        delegate->keyDown(false);
        speak(1.0, 0.8);
        if (during == LearnedDuring::nextTakeWritten) {
            delegate->keyUp();
            ASSERT_TRUE(thinking());
        }
        relay->server.release();
    }
    ASSERT_TRUE(waitUntil([] { return Learner::vocabulary().contains(QStringLiteral("Dupont")); }));
    QCoreApplication::processEvents();

    if (during == LearnedDuring::rest) {
        EXPECT_EQ(phase(), Kind::info);
        EXPECT_EQ(phaseText(), QStringLiteral("Appris : Dupont"));
        EXPECT_EQ(doneSounds(), soundsBefore + 1);
        pass(2.6);
        EXPECT_TRUE(phase() == Kind::idle || phase() == Kind::hidden);
        return;
    }
    EXPECT_FALSE(shownText(QStringLiteral("Appris")));
    EXPECT_EQ(doneSounds(), soundsBefore);
    if (during == LearnedDuring::nextTakeListening) {
        EXPECT_EQ(phase(), Kind::listening);
        delegate->keyUp();
    } else {
        EXPECT_TRUE(delegate->busy());
        EXPECT_EQ(phase(), Kind::thinking);
    }
    ASSERT_TRUE(settled());
    EXPECT_EQ(pastes(), 2);
    EXPECT_EQ(history().size(), 2);
    EXPECT_FALSE(shownText(QStringLiteral("Appris")));
}

INSTANTIATE_TEST_SUITE_P(Cases, LearnedWords,
    ::testing::Values(LearnedCase{"AtRest", LearnedDuring::rest},
        LearnedCase{"WhileTheNextTakeListens", LearnedDuring::nextTakeListening},
        LearnedCase{"WhileTheNextTakeIsWritten", LearnedDuring::nextTakeWritten}),
    [](const auto &info) { return std::string(info.param.label); });

// A spoken command with text copied moments before runs on that text: its result replaces
// the clipboard and the pill says "Copié"; a failure says why. Either way the history keeps
// the command with its recording.
struct CopiedCase {
    const char *label;
    bool works;
};

class CommandOnCopiedText : public DictationRoad, public ::testing::WithParamInterface<CopiedCase> { };

TEST_P(CommandOnCopiedText, RunsOnTheRecentCopyAndKeepsItsEntry)
{
    const bool works = GetParam().works;
    relay->handle([works](const fakes::RecordedRequest &request) {
        if (request.header(QByteArrayLiteral("content-type")).startsWith("multipart/"))
            return FakeRelay::text(QStringLiteral("Traduis en anglais"));
        if (request.json().value(QStringLiteral("system")).toString() == Transformer::transformPrompt()) {
            return works ? FakeRelay::text(QStringLiteral("What I had copied"))
                         : FakeRelay::failure(403, QStringLiteral("plafond_jour"));
        }
        return FakeRelay::text(QStringLiteral("Traduis en anglais"));
    });
    ASSERT_EQ(ClipboardWatch::shared().recentText(),
        std::optional<QString>(QStringLiteral("ce que j'avais copié")));
    dictate(1.0);
    ASSERT_TRUE(settled());

    EXPECT_EQ(pastes(), 0);
    bool askedOnTheCopy = false;
    for (const fakes::RecordedRequest &post : relay->posts()) {
        const QJsonObject body = post.json();
        askedOnTheCopy = askedOnTheCopy
            || (body.value(QStringLiteral("system")).toString() == Transformer::transformPrompt()
                && body.value(QStringLiteral("texte"))
                       .toString()
                       .contains(QStringLiteral("ce que j'avais copié")));
    }
    EXPECT_TRUE(askedOnTheCopy);
    ASSERT_EQ(history().size(), 1);
    const Dictation d = history().first();
    EXPECT_EQ(d.raw, QStringLiteral("Traduis en anglais"));
    EXPECT_EQ(d.appName, QStringLiteral("Gedit"));
    EXPECT_TRUE(d.audio.has_value());
    EXPECT_FALSE(d.note.has_value());
    EXPECT_FALSE(d.translated.has_value());
    if (works) {
        EXPECT_EQ(phase(), Kind::info);
        EXPECT_EQ(phaseText(), QStringLiteral("Copié"));
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("What I had copied"));
        EXPECT_EQ(d.text, QStringLiteral("What I had copied"));
        EXPECT_EQ(d.transform, std::optional<QString>(QStringLiteral("Traduis en anglais")));
        EXPECT_FALSE(d.status.has_value());
        EXPECT_FALSE(d.failure.has_value());
    } else {
        EXPECT_EQ(phase(), Kind::error);
        EXPECT_EQ(phaseText(), QStringLiteral("Limite du jour atteinte"));
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("ce que j'avais copié"));
        EXPECT_TRUE(d.text.isEmpty());
        EXPECT_FALSE(d.transform.has_value());
        EXPECT_EQ(d.status, std::optional<QString>(QStringLiteral("failed")));
        EXPECT_EQ(d.failure, std::optional<QString>(QStringLiteral("plafond_jour")));
    }
    EXPECT_FALSE(delegate->busy());
}

INSTANTIATE_TEST_SUITE_P(Cases, CommandOnCopiedText,
    ::testing::Values(CopiedCase{"Done", true}, CopiedCase{"Failed", false}),
    [](const auto &info) { return std::string(info.param.label); });

// --- the checks before a take ---

struct RefusalCase {
    const char *label;
    const char *message;
};

class Refusals : public DictationRoad, public ::testing::WithParamInterface<RefusalCase> { };

TEST_P(Refusals, ShowTheirErrorAndRecordNothing)
{
    const QString which = QString::fromLatin1(GetParam().label);
    // A mandatory version found by the feed; installing it runs the install the update
    // machinery left.
    int installs = 0;
    if (which == u"SignedOut") {
        relay->signOut();
    } else if (which == u"NoAccessibility") {
        accessibilityBus->enabled = false;
    } else if (which == u"MandatoryUpdate") {
        Updater::shared().setPopupFactory([] {
            return std::make_unique<update_doubles::RecordingPopup>(
                std::make_shared<update_doubles::PopupLog>());
        });
        Updater::shared().willInstallOnQuit(FeedItem{QStringLiteral("99.0.0"), std::nullopt, true,
                                                QUrl(QStringLiteral("https://parlio.fr/telecharger"))},
            [&installs] { ++installs; });
        ASSERT_TRUE(Updater::shared().pendingMandatory());
    } else {
        sources->working.clear();
    }
    delegate->keyDown(false);
    EXPECT_EQ(phase(), Kind::error);
    EXPECT_EQ(phaseText(), QString::fromUtf8(GetParam().message));
    EXPECT_EQ(sources->openCount(), 0);
    EXPECT_EQ(installs, which == u"MandatoryUpdate" ? 1 : 0);
    delegate->keyUp();
    EXPECT_TRUE(history().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cases, Refusals,
    ::testing::Values(RefusalCase{"SignedOut", "Connecte-toi à Parlio"},
        RefusalCase{"MandatoryUpdate", "Mets Parlio à jour pour dicter"},
        RefusalCase{"NoAccessibility", "Autorise Parlio dans Accessibilité"},
        RefusalCase{"NoMicrophone", "Micro indisponible"}),
    [](const auto &info) { return std::string(info.param.label); });

// --- the scratch folder ---

// Another program's folder of old things, linked in at the place of Parlio's scratch folder.
struct LinkedScratch : test_support::LinkedOldThings {
    LinkedScratch()
        : LinkedOldThings(qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/parlio"),
            test_support::tempHome() + QStringLiteral("/autre-programme"))
    {
    }
};

TEST_F(DictationRoad, WithTheScratchFolderALinkTheTakeIsStillRecordedTranscribedAndPasted)
{
    const LinkedScratch linked;
    ASSERT_TRUE(linked.linked);
    dictate(1.0);
    ASSERT_TRUE(settled());

    expectOneTakeRecordedTranscribedAndPasted();
    EXPECT_EQ(test_support::folderSnapshot(linked.outside), linked.before);
    EXPECT_TRUE(QFileInfo(linked.place).isSymLink());
    // The take went to a folder of this run's own making, beside the refused one.
    const QStringList own
        = QDir(qEnvironmentVariable("XDG_RUNTIME_DIR"))
              .entryList({QStringLiteral("parlio-secours-*")}, QDir::Dirs | QDir::NoSymLinks);
    EXPECT_EQ(own.size(), 1) << own.join(u' ').toStdString();
}

// Where not even a folder of its own can be made, the pill says why instead of listening to
// a take that would go nowhere.
TEST_F(DictationRoad, WithNoPrivateFolderAtAllThePillSaysWhy)
{
    const LinkedScratch linked;
    ASSERT_TRUE(linked.linked);
    const test_support::RuntimeDirClosed closed;
    ASSERT_TRUE(closed.closed);

    delegate->keyDown(false);
    EXPECT_EQ(phase(), Kind::error);
    EXPECT_EQ(
        phaseText(), QStringLiteral("Impossible d'enregistrer : aucun dossier privé où écrire la dictée"));
    EXPECT_EQ(sources->openCount(), 0);
    delegate->keyUp();
    EXPECT_TRUE(history().isEmpty());
    EXPECT_EQ(test_support::folderSnapshot(linked.outside), linked.before);
    EXPECT_TRUE(QFileInfo(linked.place).isSymLink());
}

// A chosen microphone is retried for a quarter of a second before the default stands in; with
// no folder for the take, none of that is tried and nothing blames the microphone. The retries
// always end with the line that blames it, so the log tells whether they ran; the time they take
// would not, on a busy machine.
TEST_F(DictationRoad, WithNoPrivateFolderAtAllAndAMicrophoneChosenThePillSaysWhyAtOnce)
{
    Prefs::d().setValue(QStringLiteral("micUID"), QStringLiteral("usb-mic"));
    Prefs::d().setValue(QStringLiteral("micName"), QStringLiteral("Micro USB"));
    const LinkedScratch linked;
    ASSERT_TRUE(linked.linked);
    const test_support::RuntimeDirClosed closed;
    ASSERT_TRUE(closed.closed);
    const test_support::LogLines audioLog("parlio.audio");

    delegate->keyDown(false);
    EXPECT_EQ(
        phaseText(), QStringLiteral("Impossible d'enregistrer : aucun dossier privé où écrire la dictée"));
    EXPECT_TRUE(audioLog.lines().isEmpty()) << audioLog.lines().join(u'\n').toStdString();
    EXPECT_EQ(sources->openCount(), 0);
    delegate->keyUp();
    EXPECT_TRUE(history().isEmpty());
}

// Without a runtime folder the shared scratch folder is parlio-<uid> in the temporary folder
// everybody writes in, where another user can take the name first. The run then records in
// a folder of its own there, which goes with the run.
struct TakenTempCase {
    const char *label;
    bool anotherUsers; // else a link to another program's folder
};

class DictationRoadNoRuntimeDir : public DictationRoad,
                                  public ::testing::WithParamInterface<TakenTempCase> { };

TEST_P(DictationRoadNoRuntimeDir, TheTakeIsRecordedTranscribedAndPastedFromAFolderOfTheRunsOwnThatGoesWithIt)
{
    if (GetParam().anotherUsers && !test_support::canGiveAway())
        GTEST_SKIP() << "only root can give a folder to another user";
    const test_support::WithoutRuntimeDir session;
    const QString taken = session.shared();
    std::optional<test_support::LinkedOldThings> linked;
    if (GetParam().anotherUsers) {
        test_support::fillWithOldThings(taken);
        ASSERT_TRUE(test_support::giveAway(taken));
    } else {
        linked.emplace(taken, test_support::tempHome() + QStringLiteral("/autre-programme"));
        ASSERT_TRUE(linked->linked);
    }
    const QString seen = linked ? linked->outside : taken;
    const QMap<QString, QString> before = test_support::folderSnapshot(seen);

    dictate(1.0);
    ASSERT_TRUE(settled());

    expectOneTakeRecordedTranscribedAndPasted();
    EXPECT_EQ(test_support::folderSnapshot(seen), before) << "something was written in the taken folder";
    const QStringList own = session.ownFolders();
    ASSERT_EQ(own.size(), 1) << own.join(u' ').toStdString();
    const QString ownFolder = session.temp + u'/' + own.first();
    EXPECT_EQ(QFileInfo(ownFolder).ownerId(), ::getuid());
    EXPECT_EQ(test_support::modeOf(ownFolder), 0700);

    endParlio();
    EXPECT_FALSE(QFileInfo::exists(ownFolder)) << "the run's own folder outlived it";
    EXPECT_EQ(test_support::folderSnapshot(seen), before);
}

INSTANTIATE_TEST_SUITE_P(SharedFolderTaken, DictationRoadNoRuntimeDir,
    ::testing::Values(TakenTempCase{"ByAnotherUser", true}, TakenTempCase{"ByALink", false}),
    [](const auto &info) { return std::string(info.param.label); });

// --- the small rules ---

TEST(DictationBadge, FollowsTheTakesCircumstancesInOrder)
{
    const auto facts = [](bool selection, const char *target, bool whisper, bool handsFree) {
        dictation::BadgeFacts f;
        f.selection = selection;
        f.target = QString::fromLatin1(target);
        f.whisper = whisper;
        f.handsFree = handsFree;
        return f;
    };
    struct Case {
        dictation::BadgeFacts facts;
        const char *badge;
    };
    const Case cases[] = {
        {facts(false, "", false, false), ""},
        {facts(true, "en", false, false), "Consigne"},
        {facts(false, "en", true, false), "→ EN"},
        {facts(false, "", true, false), "Chut"},
        {facts(false, "", false, true), "Mains libres"},
        {facts(false, "", true, true), "Chut"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(dictation::badge(c.facts), QString::fromUtf8(c.badge));

    dictation::BadgeFacts fellBack = facts(true, "en", false, true);
    fellBack.fellBack = true;
    fellBack.fallbackNote = QStringLiteral("Micro USB ne répond pas · j'écoute Micro interne");
    EXPECT_EQ(dictation::badge(fellBack), fellBack.fallbackNote);
}

TEST(DictationLevels, SilenceAndMeterFollowWhisperModeAndTheMicrophone)
{
    EXPECT_DOUBLE_EQ(dictation::silenceThreshold(false, true), 0.04);
    EXPECT_DOUBLE_EQ(dictation::silenceThreshold(false, false), 0.08);
    EXPECT_DOUBLE_EQ(dictation::silenceThreshold(true, false), 0.02);
    EXPECT_DOUBLE_EQ(dictation::shownLevel(0.5, true), 1.0);
    EXPECT_DOUBLE_EQ(dictation::shownLevel(0.2, true), 0.5);
    EXPECT_DOUBLE_EQ(dictation::shownLevel(0.5, false), 0.5);
    EXPECT_EQ(
        dictation::noticeText(QStringLiteral("Texte brut collé"), true), QStringLiteral("Texte brut copié"));
    EXPECT_EQ(
        dictation::noticeText(QStringLiteral("Texte brut collé"), false), QStringLiteral("Texte brut collé"));
}

} // namespace
