// The hotkeys on a real X server with the French layout: what the listener reports, and what
// reaches another application's window or is kept from it.
#include "app/hotkey/hotkey.h"
#include "platform/injected_keys.h"
#include "platform/key_sender.h"
#include "platform/x11_key_tap.h"
#include "store/prefs.h"

#include "support/printers.h"
#include "support/x11/x11_input.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>

namespace {

using Seen = test_x11::TypingWindow::Event;

// X key codes (evdev) of the keys the tests press, and their stored codes.
constexpr unsigned xControl = 37, xShift = 50, xRightAlt = 108, xEscape = 9, xReturn = 36;
constexpr unsigned xA = 24; // "A" on the French layout, where a US keyboard has Q (stored 12)
constexpr unsigned xK = 45, xF6 = 72, xSpace = 65;
constexpr quint16 storedK = 40, storedF6 = 97, storedQ = 12;
constexpr quint64 control = 0x40000, shift = 0x20000;
constexpr unsigned controlMask = 1u << 2; // X's ControlMask
constexpr unsigned levelThreeMask = 1u << 7; // Mod5: AltGr on the French layout
const HotkeyDef rightAlt{QStringLiteral("mod"), 61, 0x40, QStringLiteral("⌥ droite")};

bool waitFor(const std::function<bool()> &done, int ms = 2000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::usleep(200);
    }
    return true;
}

class X11Hotkeys : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_EQ(
            QProcess::execute(QStringLiteral("setxkbmap"), {QStringLiteral("-layout"), QStringLiteral("fr")}),
            0);
    }

    void SetUp() override
    {
        ASSERT_TRUE(input.ok() && window.ok()) << "no X server";
        auto owned = std::make_unique<platform::X11KeyTap>(qgetenv("DISPLAY"));
        tap = owned.get();
        hotkey = std::make_unique<Hotkey>(std::move(owned));
        hotkey->onPress = [this](bool translate, const HotkeyDef &) {
            reports.append(translate ? QStringLiteral("press(translate)") : QStringLiteral("press"));
        };
        hotkey->onRelease = [this] { reports.append(QStringLiteral("release")); };
        hotkey->onInterrupt = [this] { reports.append(QStringLiteral("interrupt")); };
        hotkey->onHandsFree = [this] { reports.append(QStringLiteral("handsFree")); };
        // The user kept right Alt as the dictation key.
        Prefs::setHotkeys({rightAlt});
        hotkey->start();
        ASSERT_TRUE(hotkey->running());
        // Watch what the listener delivers, so that a test knows when it has seen everything.
        tap->setHandler([this](const platform::TapEvent &event) {
            delivered.append(event);
            hotkey->handle(event);
        });
        window.show();
        input.moveTo(100, 100);
        input.sync();
        settle();
        window.clear();
        reports.clear();
    }

    // Types a key no hotkey uses and waits until both the window and the listener have it:
    // everything typed before has then reached them too.
    void settle()
    {
        const qsizetype before = delivered.size();
        input.tap(xSpace);
        input.sync();
        const bool seen = waitFor([&] {
            for (qsizetype i = before; i < delivered.size(); ++i) {
                if (delivered[i].keyCode == 49 && delivered[i].type == platform::TapEvent::Type::KeyUp)
                    return window.received(Seen::KeyUp, xSpace);
            }
            return false;
        });
        ASSERT_TRUE(seen) << "the space never came through";
        QCoreApplication::processEvents(); // the callbacks of the last events
    }

    int count(Seen::Kind kind, unsigned code)
    {
        int n = 0;
        for (const Seen &event : window.events())
            n += event.kind == kind && event.code == code;
        return n;
    }

    test_x11::XTestInput input;
    test_x11::TypingWindow window;
    platform::X11KeyTap *tap = nullptr;
    std::unique_ptr<Hotkey> hotkey;
    QList<platform::TapEvent> delivered;
    QStringList reports;
};

TEST_F(X11Hotkeys, HoldingRightAltAndTypingALetterInterruptsAndTheLetterReachesTheApplication)
{
    input.press(xRightAlt);
    input.tap(xA);
    input.release(xRightAlt);
    settle();
    EXPECT_EQ(reports, (QStringList{QStringLiteral("press"), QStringLiteral("interrupt")}));
    EXPECT_EQ(count(Seen::KeyDown, xA), 1);
    EXPECT_EQ(count(Seen::KeyDown, xRightAlt), 1) << "a modifier hotkey is never kept from the applications";
}

TEST_F(X11Hotkeys, AClickWhileRightAltIsHeldInterruptsAndReachesTheApplication)
{
    input.press(xRightAlt);
    input.button(1, true);
    input.button(1, false);
    input.release(xRightAlt);
    settle();
    EXPECT_EQ(reports, (QStringList{QStringLiteral("press"), QStringLiteral("interrupt")}));
    EXPECT_EQ(count(Seen::ButtonDown, 1), 1);
}

// What Parlio types while the user holds the dictation key (AltGr here) never lets go of it:
// the character the user types next keeps its AltGr level.
TEST_F(X11Hotkeys, KeysSentWhileTheDictationKeyIsHeldLeaveItDown)
{
    input.press(xRightAlt);
    input.sync();
    ASSERT_TRUE(waitFor([&] { return platform::InjectedKeys::shared().keptHeld(xRightAlt); }));
    platform::XTestKeySender sender;
    ASSERT_TRUE(sender.send(platform::KeyChord{platform::SentKey::C, true}));
    input.tap(19); // AltGr with "à" gives "@"
    input.release(xRightAlt);
    settle();
    std::optional<Seen> typed;
    for (const Seen &event : window.events()) {
        if (event.kind == Seen::KeyDown && event.code == 19)
            typed = event;
    }
    ASSERT_TRUE(typed.has_value());
    EXPECT_NE(typed->state & levelThreeMask, 0u) << "AltGr was let go behind the user's back";
    EXPECT_EQ(count(Seen::KeyUp, xRightAlt), 1) << "only the user's own release";
    EXPECT_FALSE(platform::InjectedKeys::shared().keptHeld(xRightAlt));
}

TEST_F(X11Hotkeys, AComboNeverReachesTheFocusedWindow)
{
    Prefs::setHotkeys({HotkeyDef{QStringLiteral("combo"), storedK, control, QStringLiteral("⌃ K")}});
    input.press(xControl);
    input.tap(xK);
    input.release(xControl);
    settle();
    EXPECT_EQ(reports, (QStringList{QStringLiteral("press"), QStringLiteral("release")}));
    EXPECT_EQ(count(Seen::KeyDown, xK), 0);
    EXPECT_EQ(count(Seen::KeyUp, xK), 0);
    EXPECT_EQ(count(Seen::KeyDown, xControl), 1) << "its modifier still passes";

    // With one more modifier the combo is another key: it passes and nothing is reported.
    input.press(xControl);
    input.press(xShift);
    input.tap(xK);
    input.release(xShift);
    input.release(xControl);
    settle();
    EXPECT_EQ(reports.size(), 2);
    EXPECT_EQ(count(Seen::KeyDown, xK), 1);
}

TEST_F(X11Hotkeys, AComboAnotherProgramHoldsIsReportedUnavailable)
{
    const HotkeyDef controlK{QStringLiteral("combo"), storedK, control, QStringLiteral("⌃ K")};
    const HotkeyDef controlF6{QStringLiteral("combo"), storedF6, control, QStringLiteral("⌃ F6")};
    window.grabKey(xK, controlMask);
    Prefs::setHotkeys({controlK, controlF6});
    EXPECT_EQ(hotkey->unavailable(), QList<HotkeyDef>{controlK});
}

TEST_F(X11Hotkeys, AComboWorksWithCapsLockOn)
{
    Prefs::setHotkeys({HotkeyDef{QStringLiteral("combo"), storedK, control, QStringLiteral("⌃ K")}});
    input.tap(66); // Caps Lock on
    input.press(xControl);
    input.tap(xK);
    input.release(xControl);
    input.tap(66); // and off again
    settle();
    EXPECT_EQ(reports, (QStringList{QStringLiteral("press"), QStringLiteral("release")}));
    EXPECT_EQ(count(Seen::KeyDown, xK), 0);
}

TEST_F(X11Hotkeys, ADoublePressIsReportedPressByPressInTime)
{
    // The coordinator tells a double press by the time between the two presses as they reach
    // it: two taps the server holds back to back must come through one by one, the second
    // well within its 0.4 s of the first.
    QElapsedTimer timer;
    timer.start();
    QList<qint64> pressedAt;
    hotkey->onPress = [&](bool, const HotkeyDef &) {
        pressedAt.append(timer.elapsed());
        reports.append(QStringLiteral("press"));
    };
    input.tap(xRightAlt);
    input.tap(xRightAlt);
    input.sync();
    ASSERT_TRUE(waitFor([&] { return reports.size() == 4; }));
    EXPECT_EQ(reports,
        (QStringList{QStringLiteral("press"), QStringLiteral("release"), QStringLiteral("press"),
            QStringLiteral("release")}));
    ASSERT_EQ(pressedAt.size(), 2);
    EXPECT_LT(pressedAt[1] - pressedAt[0], 400);
}

TEST_F(X11Hotkeys, TheHandsFreeKeyReportsItselfOnly)
{
    Prefs::storeKey(HotkeyDef{QStringLiteral("mod"), 62, 0x2000, QStringLiteral("⌃ droite")},
        QStringLiteral("handsFreeHotkey"));
    input.press(105); // right Control
    input.tap(xA);
    input.release(105);
    settle();
    EXPECT_EQ(reports, QStringList{QStringLiteral("handsFree")});
}

TEST_F(X11Hotkeys, TheEnterKeyTypesExactlyOnePlainReturn)
{
    Prefs::storeKey(HotkeyDef{QStringLiteral("combo"), storedF6, control, QStringLiteral("⌃ F6")},
        QStringLiteral("enterHotkey"));
    input.press(xControl);
    input.tap(xF6);
    input.release(xControl);
    settle();
    EXPECT_TRUE(reports.isEmpty()) << reports.join(u',').toStdString();
    EXPECT_EQ(count(Seen::KeyDown, xF6), 0);
    ASSERT_EQ(count(Seen::KeyDown, xReturn), 1);
    EXPECT_EQ(count(Seen::KeyUp, xReturn), 1);
    for (const Seen &event : window.events()) {
        if (event.kind == Seen::KeyDown && event.code == xReturn) {
            EXPECT_EQ(event.state & controlMask, 0u) << "Ctrl is let go before the Return";
        }
    }
    // The Return was ours: the listener did not take it for the user's.
    for (const platform::TapEvent &event : std::as_const(delivered))
        EXPECT_NE(event.keyCode, 36) << "our Return reached the hotkeys";
}

TEST_F(X11Hotkeys, AMouseHotkeyIsKeptOtherButtonsPass)
{
    Prefs::setHotkeys({HotkeyDef{QStringLiteral("mouse"), 3, 0, QStringLiteral("Souris bouton 4")}});
    input.button(8, true); // X's back button is stored as 3
    input.button(8, false);
    input.button(9, true);
    input.button(9, false);
    settle();
    EXPECT_EQ(reports, (QStringList{QStringLiteral("press"), QStringLiteral("release")}));
    EXPECT_EQ(count(Seen::ButtonDown, 8), 0);
    EXPECT_EQ(count(Seen::ButtonDown, 9), 1);
}

// Capture: one case per kind of key, each started afresh.
struct CaptureCase {
    const char *what;
    std::function<void(test_x11::XTestInput &)> type;
    std::optional<HotkeyDef> key;
};

class X11Capture : public X11Hotkeys, public ::testing::WithParamInterface<CaptureCase> { };

TEST_P(X11Capture, CapturesTheKeyAndKeepsItFromTheApplication)
{
    const CaptureCase &c = GetParam();
    QList<std::optional<HotkeyDef>> answers;
    hotkey->captureNext([&](std::optional<HotkeyDef> key) { answers.append(key); });
    // A plain letter is refused: the capture goes on and the letter reaches no application.
    input.tap(xA);
    c.type(input);
    input.sync();
    ASSERT_TRUE(waitFor([&] { return !answers.isEmpty(); })) << c.what;
    EXPECT_EQ(answers, QList<std::optional<HotkeyDef>>{c.key}) << c.what;
    window.events();
    EXPECT_EQ(count(Seen::KeyDown, xA), 0) << c.what;
    EXPECT_EQ(count(Seen::KeyDown, xF6), 0) << c.what;
    EXPECT_EQ(count(Seen::ButtonDown, 8), 0) << c.what;
    // Once the capture has ended, keys reach the applications again.
    settle();
    EXPECT_GE(count(Seen::KeyDown, xSpace), 1) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Kinds, X11Capture,
    ::testing::Values(
        CaptureCase{"Ctrl+Shift+A",
            [](test_x11::XTestInput &in) {
                in.press(xControl);
                in.press(xShift);
                in.tap(xA);
                in.release(xShift);
                in.release(xControl);
            },
            HotkeyDef{QStringLiteral("combo"), storedQ, control | shift, QStringLiteral("⌃⇧ A")}},
        CaptureCase{"right Alt alone (AltGr in French)", [](test_x11::XTestInput &in) { in.tap(xRightAlt); },
            HotkeyDef{QStringLiteral("mod"), 61, 0x40, QStringLiteral("⌥ droite")}},
        CaptureCase{"F6 alone", [](test_x11::XTestInput &in) { in.tap(xF6); },
            HotkeyDef{QStringLiteral("combo"), storedF6, 0, QStringLiteral("F6")}},
        CaptureCase{"the back button",
            [](test_x11::XTestInput &in) {
                in.button(8, true);
                in.button(8, false);
            },
            HotkeyDef{QStringLiteral("mouse"), 3, 0, QStringLiteral("Souris bouton 4")}},
        CaptureCase{"Escape", [](test_x11::XTestInput &in) { in.tap(xEscape); }, std::nullopt}));

TEST_F(X11Hotkeys, ACapturedKeyOfTheLayoutIsNamedByTheLayout)
{
    std::optional<HotkeyDef> got;
    hotkey->captureNext([&](std::optional<HotkeyDef> key) { got = key; });
    input.press(xControl);
    input.tap(19); // "à" on the French layout, "0" on a US one
    input.release(xControl);
    input.sync();
    ASSERT_TRUE(waitFor([&] { return got.has_value(); }));
    EXPECT_EQ(got->label, QStringLiteral("⌃ À"));
    EXPECT_EQ(got->keyCode, 29);
}

TEST_F(X11Hotkeys, ALayoutChosenWhileListeningIsFollowed)
{
    ASSERT_EQ(
        QProcess::execute(QStringLiteral("setxkbmap"), {QStringLiteral("-layout"), QStringLiteral("us")}), 0);
    std::optional<HotkeyDef> got;
    hotkey->captureNext([&](std::optional<HotkeyDef> key) { got = key; });
    input.press(xControl);
    input.tap(xA);
    input.release(xControl);
    input.sync();
    const bool answered = waitFor([&] { return got.has_value(); });
    QProcess::execute(QStringLiteral("setxkbmap"), {QStringLiteral("-layout"), QStringLiteral("fr")});
    ASSERT_TRUE(answered);
    EXPECT_EQ(*got, (HotkeyDef{QStringLiteral("combo"), storedQ, control, QStringLiteral("⌃ Q")}))
        << "the same key, named by the new layout";
}

} // namespace
