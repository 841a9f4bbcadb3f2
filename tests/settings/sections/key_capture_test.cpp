// The key editors' capture goes through the global hotkeys: keys typed anywhere reach it, and
// an editor that goes away withdraws only its own capture.
#include "settings/key_capture.h"
#include "settings/key_editor_single.h"
#include "store/defaults.h"
#include "store/prefs.h"

#include "key_listener.h"
#include "support/printers.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Records what a capture hands back.
struct Answers {
    // Every answer in order of arrival; an empty optional is appended too, so a capture answered
    // without a key still counts as one answer.
    QList<std::optional<HotkeyDef>> got;
    KeyCapture::Callback callback()
    {
        // The lambda holds this by pointer, so each Answers object must outlive its capture.
        return [this](std::optional<HotkeyDef> key) { got.append(key); };
    }
};

TEST(KeyCapture, HandsTheKeyBackOnceAfterTheEventAndGivesTheKeyboardBack)
{
    Answers answers;
    KeyCapture::shared().captureNext(nullptr, answers.callback());
    EXPECT_TRUE(sectionsKeyListener().capturing) << "the keyboard is kept from every application";
    // By the second flag change the capture is over and the tap no longer holds the keyboard.
    sectionsKeyListener().send(modifierChange(61, 0x80040));
    sectionsKeyListener().send(modifierChange(61, 0));
    EXPECT_FALSE(KeyCapture::shared().pending());
    EXPECT_FALSE(sectionsKeyListener().capturing);
    EXPECT_TRUE(answers.got.isEmpty()) << "delivered after the event, not inside it";
    // The answer is posted rather than called from inside the tap's event, so it arrives only
    // here, when queued events run, and just once.
    QCoreApplication::processEvents();
    ASSERT_EQ(answers.got.size(), 1);
    // The flags sent as 0x80040 come back as mask 0x40, so the capture keeps a reduced mask rather
    // than the raw flags.
    EXPECT_EQ(answers.got.first(), (HotkeyDef{QStringLiteral("mod"), 61, 0x40, QStringLiteral("⌥ droite")}));
}

TEST(KeyCapture, ANewRequestReplacesThePendingOneWithoutCallingIt)
{
    Answers first;
    Answers second;
    KeyCapture::shared().captureNext(nullptr, first.callback());
    // The second request takes the first one's place; the first callback is dropped without being
    // called, not answered with an empty value.
    KeyCapture::shared().captureNext(nullptr, second.callback());
    sectionsKeyListener().send(typedKey(96));
    QCoreApplication::processEvents();
    EXPECT_TRUE(first.got.isEmpty());
    ASSERT_EQ(second.got.size(), 1);
    EXPECT_EQ(second.got.first()->label, QStringLiteral("F5"));
}

TEST(KeyCapture, AnAnswerReachesItsEditorAfterTheCaptureWasReplaced)
{
    Answers answers;
    KeyCapture::shared().captureNext(nullptr, answers.callback());
    // A new shared capture is installed while a request is pending; the old object still answers
    // its own callback when the key arrives.
    KeyCapture::install(std::make_unique<KeyCapture>());
    sectionsKeyListener().send(typedKey(96));
    QCoreApplication::processEvents();
    ASSERT_EQ(answers.got.size(), 1);
    EXPECT_EQ(answers.got.first()->label, QStringLiteral("F5"));
}

TEST(KeyCapture, CancelCallsNothing)
{
    Answers answers;
    KeyCapture::shared().captureNext(nullptr, answers.callback());
    KeyCapture::shared().cancel();
    EXPECT_FALSE(sectionsKeyListener().capturing);
    sectionsKeyListener().send(typedKey(96));
    QCoreApplication::processEvents();
    EXPECT_TRUE(answers.got.isEmpty());
}

TEST(KeyCapture, AnEditorThatGoesAwayWithdrawsOnlyItsOwnCapture)
{
    auto editor = std::make_unique<SingleKeyEditor>(QStringLiteral("enterHotkey"));
    editor->click();
    // Destroying an editor whose click started a capture withdraws that capture along with it.
    editor.reset();
    EXPECT_FALSE(KeyCapture::shared().pending()) << "nobody is left to cancel it";

    Answers answers;
    auto other = std::make_unique<SingleKeyEditor>(QStringLiteral("enterHotkey"));
    other->click();
    // This request, made with no editor after the editor's click, replaces the editor's capture;
    // destroying the editor then leaves it pending.
    KeyCapture::shared().captureNext(nullptr, answers.callback());
    other.reset();
    EXPECT_TRUE(KeyCapture::shared().pending()) << "another editor's capture stays";
}

TEST(KeyCapture, AKeyTypedAnywhereReachesTheEditorAndTheSettings)
{
    sectionsKeyListener().layoutName = QStringLiteral("K");
    SingleKeyEditor editor(QStringLiteral("handsFreeHotkey"));
    editor.click();
    // A modifier change then a key down carrying the same flags make a combination; the key's code
    // 40 is kept, stored as kind combo.
    sectionsKeyListener().send(modifierChange(59, 0x40001));
    sectionsKeyListener().send(typedKey(40, 0x40001));
    EXPECT_TRUE(editor.recording()) << "until the answer arrives";
    QCoreApplication::processEvents();
    EXPECT_FALSE(editor.recording());
    EXPECT_EQ(Prefs::storedKey(QStringLiteral("handsFreeHotkey")),
        (HotkeyDef{QStringLiteral("combo"), 40, 0x40000, QStringLiteral("⌃ K")}));
    EXPECT_EQ(editor.buttonText(), QStringLiteral("Ctrl+K"))
        << "stored with its symbol, shown with the key's name";
}

TEST(KeyCapture, AnExtraButtonCanBeCapturedTheMainOnesStayWithTheWindows)
{
    Answers answers;
    KeyCapture::shared().captureNext(nullptr, answers.callback());
    // Buttons 0 and 1 are not captured and leave the request pending; button 2 is the first one
    // taken, as kind mouse.
    sectionsKeyListener().send(buttonDown(0));
    sectionsKeyListener().send(buttonDown(1));
    EXPECT_TRUE(KeyCapture::shared().pending());
    sectionsKeyListener().send(buttonDown(2));
    QCoreApplication::processEvents();
    ASSERT_EQ(answers.got.size(), 1);
    EXPECT_EQ(
        answers.got.first(), (HotkeyDef{QStringLiteral("mouse"), 2, 0, QStringLiteral("Clic molette")}));
}

TEST(KeyCapture, AFunctionKeyAloneIsStoredByItsNameAndAnOlderLabelOfItIsTheSameKey)
{
    SingleKeyEditor editor(QStringLiteral("handsFreeHotkey"));
    editor.click();
    sectionsKeyListener().send(typedKey(96));
    QCoreApplication::processEvents();
    const std::optional<QByteArray> stored = Prefs::d().data(QStringLiteral("handsFreeHotkey"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(QJsonDocument::fromJson(*stored).object().value(QStringLiteral("label")).toString(),
        QStringLiteral("F5"));
    EXPECT_EQ(editor.buttonText(), QStringLiteral("F5"));

    // F6 as an earlier version stored it, with a blank before its name, is still F6.
    Prefs::d().setValue(QStringLiteral("enterHotkey"),
        QByteArrayLiteral(R"({"kind":"combo","keyCode":97,"mask":0,"label":" F6"})"));
    editor.click();
    sectionsKeyListener().send(typedKey(97));
    QCoreApplication::processEvents();
    // Code 97 against the older label counts as the key already used for Enter, so the capture is
    // refused and the hands-free key stays F5.
    EXPECT_TRUE(editor.taken());
    EXPECT_EQ(Prefs::storedKey(QStringLiteral("handsFreeHotkey"))->label, QStringLiteral("F5"));
}

} // namespace
