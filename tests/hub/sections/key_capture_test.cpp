// The application's one pending capture, driven with the window's key and mouse events.
#include "hub/key_capture.h"
#include "hub/key_editor_single.h"
#include "store/prefs.h"

#include "support/printers.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointingDevice>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Builds a key event whose Qt key is Key_unknown and whose native scan code is the X key code, so
// only the native code identifies the key. Returns whether the shared capture took the event.
bool send(QEvent::Type type, quint32 xKeyCode, Qt::KeyboardModifiers modifiers = {})
{
    QKeyEvent event(type, Qt::Key_unknown, modifiers, xKeyCode, 0, 0);
    return KeyCapture::shared().handle(&event);
}

// A press of one button at a fixed point, with that button also held. Returns whether the capture
// consumed it.
bool click(Qt::MouseButton button)
{
    QMouseEvent event(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), button, button, {});
    return KeyCapture::shared().handle(&event);
}

// Records what a capture hands back.
struct Answers {
    // One entry per callback call, so both a missing and a repeated delivery show in its size.
    QList<std::optional<HotkeyDef>> got;
    KeyCapture::Callback callback()
    {
        // The lambda captures this, so an Answers must outlive any capture it is handed to.
        return [this](std::optional<HotkeyDef> key) { got.append(key); };
    }
};

TEST(KeyCapture, HandsTheKeyBackOnceAfterTheEvent)
{
    Answers answers;
    KeyCapture::shared().captureNext(nullptr, answers.callback());
    EXPECT_TRUE(send(QEvent::KeyPress, 108));
    EXPECT_TRUE(send(QEvent::KeyRelease, 108));
    // The capture is no longer pending once the key is read, yet the callback has not run. It runs
    // only when processEvents drains the event loop.
    EXPECT_FALSE(KeyCapture::shared().pending());
    EXPECT_TRUE(answers.got.isEmpty()) << "delivered after the event, not inside it";
    QCoreApplication::processEvents();
    ASSERT_EQ(answers.got.size(), 1);
    EXPECT_EQ(answers.got.first(), (HotkeyDef{QStringLiteral("mod"), 61, 0x40, QStringLiteral("⌥ droite")}));
    // With nothing pending, handle returns false, so the key goes on to the window.
    EXPECT_FALSE(send(QEvent::KeyPress, 45, Qt::ControlModifier)) << "keys reach the window again";
}

TEST(KeyCapture, SwallowsKeysWhileWaitingButLeavesTheMainButtonsToTheWindow)
{
    Answers answers;
    KeyCapture::shared().captureNext(nullptr, answers.callback());
    EXPECT_TRUE(send(QEvent::KeyPress, 38)) << "a bare letter is swallowed";
    EXPECT_TRUE(send(QEvent::KeyRelease, 38));
    // Left and right clicks are not taken, and the capture keeps waiting through them until the
    // back button answers.
    EXPECT_FALSE(click(Qt::LeftButton));
    EXPECT_FALSE(click(Qt::RightButton));
    EXPECT_TRUE(KeyCapture::shared().pending());
    EXPECT_TRUE(click(Qt::BackButton));
    QCoreApplication::processEvents();
    ASSERT_EQ(answers.got.size(), 1);
    EXPECT_EQ(answers.got.first()->kind, QStringLiteral("mouse"));
}

TEST(KeyCapture, EscapeAnswersNone)
{
    Answers answers;
    KeyCapture::shared().captureNext(nullptr, answers.callback());
    send(QEvent::KeyPress, 9);
    QCoreApplication::processEvents();
    ASSERT_EQ(answers.got.size(), 1);
    EXPECT_EQ(answers.got.first(), std::nullopt);
}

TEST(KeyCapture, ANewRequestReplacesThePendingOneWithoutCallingIt)
{
    Answers first;
    Answers second;
    KeyCapture::shared().captureNext(nullptr, first.callback());
    // The press of 108 reaches the first capture. After the second captureNext, the release of 108
    // is swallowed but does not complete a lone modifier, so the capture stays pending until F5.
    send(QEvent::KeyPress, 108); // held over: the new capture must forget it
    KeyCapture::shared().captureNext(nullptr, second.callback());
    EXPECT_TRUE(send(QEvent::KeyRelease, 108));
    EXPECT_TRUE(KeyCapture::shared().pending());
    send(QEvent::KeyPress, 71);
    QCoreApplication::processEvents();
    EXPECT_TRUE(first.got.isEmpty());
    ASSERT_EQ(second.got.size(), 1);
    EXPECT_EQ(second.got.first()->label, QStringLiteral("F5"));
}

TEST(KeyCapture, CancelCallsNothing)
{
    Answers answers;
    KeyCapture::shared().captureNext(nullptr, answers.callback());
    // After cancel nothing is pending, so the F5 press is not handled and the callback never runs,
    // even after processEvents.
    KeyCapture::shared().cancel();
    EXPECT_FALSE(send(QEvent::KeyPress, 71));
    QCoreApplication::processEvents();
    EXPECT_TRUE(answers.got.isEmpty());
}

TEST(KeyCapture, AnEditorThatGoesAwayWithdrawsOnlyItsOwnCapture)
{
    auto editor = std::make_unique<SingleKeyEditor>(QStringLiteral("enterHotkey"));
    // Clicking the editor starts a capture tied to it, and destroying the editor withdraws that
    // capture.
    editor->click();
    editor.reset();
    EXPECT_FALSE(KeyCapture::shared().pending()) << "nobody is left to cancel it";

    Answers answers;
    auto other = std::make_unique<SingleKeyEditor>(QStringLiteral("enterHotkey"));
    other->click();
    // This capture replaces the one started by other, so destroying other must leave it pending.
    KeyCapture::shared().captureNext(nullptr, answers.callback());
    other.reset();
    EXPECT_TRUE(KeyCapture::shared().pending()) << "another editor's capture stays";
}

TEST(KeyCapture, AKeyPressedInTheWindowReachesTheEditorAndTheSettings)
{
    SingleKeyEditor editor(QStringLiteral("handsFreeHotkey"));
    editor.click();
    // Pressing 37 and then 45 with Control held gives Ctrl+K, as in the rules test. The editor
    // stays recording until the queued answer runs.
    send(QEvent::KeyPress, 37, Qt::ControlModifier);
    send(QEvent::KeyPress, 45, Qt::ControlModifier);
    EXPECT_TRUE(editor.recording()) << "until the answer arrives";
    QCoreApplication::processEvents();
    EXPECT_FALSE(editor.recording());
    EXPECT_EQ(Prefs::storedKey(QStringLiteral("handsFreeHotkey")),
        (HotkeyDef{QStringLiteral("combo"), 40, 0x40000, QStringLiteral("⌃K")}));
    EXPECT_EQ(editor.buttonText(), QStringLiteral("Ctrl+K")) << "stored with its symbol, shown with the key's name";
}

} // namespace
