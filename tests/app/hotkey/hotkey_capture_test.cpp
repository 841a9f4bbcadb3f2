// Capture mode: what the next key, modifier or button becomes, what is ignored, and that the
// answer comes once, after the event.
#include "hotkey_events.h"

#include "support/printers.h"

using namespace hotkey_events;
using Answer = Hotkey::Answer;

namespace {

// One row of the capture table: the events fed in order with the answer each must get, then
// whether the capture ended and what it handed over. answered true with std::nullopt means the
// capture was cancelled.
struct CaptureCase {
    const char *what;
    std::vector<Step> steps;
    bool answered; // the capture ended
    std::optional<HotkeyDef> key; // what it handed over
};

// Each row runs on a fresh HotkeyFixture, so no capture or held key carries over between rows.
class CaptureTest : public HotkeyFixture, public ::testing::WithParamInterface<CaptureCase> { };

TEST_P(CaptureTest, EndsWithTheRightKey)
{
    const CaptureCase &c = GetParam();
    tap->layoutName = QStringLiteral("A"); // the French layout's letter at that place
    QList<std::optional<HotkeyDef>> answers;
    // The callback only appends, so the list's size shows whether it ran never, once or more.
    hotkey->captureNext([&](std::optional<HotkeyDef> key) { answers.append(key); });
    for (size_t i = 0; i < c.steps.size(); ++i)
        EXPECT_EQ(hotkey->handle(c.steps[i].event), c.steps[i].answer) << c.what << ", event " << i;
    EXPECT_TRUE(answers.isEmpty()) << c.what << ": the answer comes after the event";
    // The answer is delivered through the event loop. Before this call the list must still be
    // empty, even for rows that end the capture.
    QCoreApplication::processEvents();
    if (!c.answered) {
        EXPECT_TRUE(answers.isEmpty()) << c.what;
        EXPECT_TRUE(hotkey->capturePending()) << c.what;
        EXPECT_TRUE(tap->capturing) << c.what << ": the keyboard stays kept";
        return;
    }
    // Exactly one answer: a capture that ended must not call back again.
    ASSERT_EQ(answers.size(), 1) << c.what;
    EXPECT_EQ(answers.first(), c.key) << c.what;
    EXPECT_FALSE(hotkey->capturePending());
    EXPECT_FALSE(tap->capturing) << c.what << ": the keyboard goes back at once";
}

// Flag words join the shared modifier masks (shift, control, option) with low side bits. For
// example, the left Shift row presses with shift|0x2 and releases with 0, and the result is
// mod(56, 2, ...): the mask keeps only the side bit. Combos instead keep the shared mask, as in
// combo(12, shift, ...).
INSTANTIATE_TEST_SUITE_P(Table, CaptureTest,
    ::testing::Values(
        CaptureCase{"a plain letter is swallowed and ignored",
            {{keyDown(12), Answer::Swallow}, {keyUp(12), Answer::Swallow}}, false, std::nullopt},
        CaptureCase{"F5 alone", {{keyDown(96), Answer::Swallow}}, true, combo(96, 0, "F5")},
        CaptureCase{"a letter, then F5", {{keyDown(12), Answer::Swallow}, {keyDown(96), Answer::Swallow}},
            true, combo(96, 0, "F5")},
        CaptureCase{"left Shift pressed and released alone",
            {{flagsChanged(56, shift | 0x2), Answer::Swallow}, {flagsChanged(56, 0), Answer::Swallow}}, true,
            mod(56, 2, "⇧ gauche")},
        CaptureCase{"right Alt pressed and released alone",
            {{flagsChanged(61, option | 0x40), Answer::Swallow}, {flagsChanged(61, 0), Answer::Swallow}},
            true, mod(61, 0x40, "⌥ droite")},
        CaptureCase{"Shift held while pressing A: the layout's letter",
            {{flagsChanged(56, shift | 0x2), Answer::Swallow}, {keyDown(12, shift | 0x2), Answer::Swallow}},
            true, combo(12, shift, "⇧ A")},
        CaptureCase{"Control and Alt with Space: named keys keep their names",
            {{keyDown(49, control | option | 0x1 | 0x20), Answer::Swallow}}, true,
            combo(49, control | option, "⌃⌥ Espace")},
        CaptureCase{"of two modifiers the last pressed finishes",
            {{flagsChanged(59, control | 0x1), Answer::Swallow},
                {flagsChanged(56, control | shift | 0x3), Answer::Swallow},
                {flagsChanged(59, shift | 0x2), Answer::Swallow}, {flagsChanged(56, 0), Answer::Swallow}},
            true, mod(56, 2, "⇧ gauche")},
        CaptureCase{"a modifier key outside the table is swallowed",
            {{flagsChanged(57, 0x10000), Answer::Swallow}}, false, std::nullopt},
        CaptureCase{"Escape cancels", {{keyDown(53), Answer::Swallow}}, true, std::nullopt},
        CaptureCase{"Escape with a modifier cancels", {{keyDown(53, control | 0x1), Answer::Swallow}}, true,
            std::nullopt},
        CaptureCase{"the wheel button", {{mouseDown(2), Answer::Swallow}}, true, mouse(2, "Clic molette")},
        CaptureCase{"a side button", {{mouseDown(4), Answer::Swallow}}, true, mouse(4, "Souris bouton 5")},
        CaptureCase{"buttons 0 and 1 pass", {{mouseDown(0), Answer::Pass}, {mouseDown(1), Answer::Pass}},
            false, std::nullopt},
        CaptureCase{"button releases are swallowed", {{mouseUp(7), Answer::Swallow}}, false, std::nullopt},
        CaptureCase{"the mouse software's key", {{keyDown(0xFFFF), Answer::Swallow}}, true,
            combo(0xFFFF, 0, "Bouton souris (Logi Options+)")}));

// Control's flag with a code the fake layout has no name for: the label keeps the ⌃ prefix and
// shows a question mark for the key.
TEST_F(HotkeyFixture, AKeyTheLayoutCannotNameIsAQuestionMark)
{
    std::optional<HotkeyDef> got;
    hotkey->captureNext([&](std::optional<HotkeyDef> key) { got = key; });
    hotkey->handle(keyDown(0x1000 + 150, 0x40000));
    QCoreApplication::processEvents();
    EXPECT_EQ(got, combo(0x1000 + 150, 0x40000, "⌃ ?"));
}

// Shift goes down under the first capture, then the second replaces it. That Shift's release must
// not end the second capture as a lone Shift. Only F5 ends it, and the first callback stays at
// zero calls.
TEST_F(HotkeyFixture, ASecondCaptureReplacesTheFirstWhichIsNeverCalled)
{
    int first = 0;
    QList<std::optional<HotkeyDef>> second;
    hotkey->captureNext([&](std::optional<HotkeyDef>) { ++first; });
    hotkey->handle(flagsChanged(56, 0x20002)); // held over: the new capture forgets it
    hotkey->captureNext([&](std::optional<HotkeyDef> key) { second.append(key); });
    hotkey->handle(flagsChanged(56, 0));
    QCoreApplication::processEvents();
    EXPECT_TRUE(second.isEmpty()) << "the Shift went down before this capture";
    hotkey->handle(keyDown(96));
    QCoreApplication::processEvents();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, (QList<std::optional<HotkeyDef>>{combo(96, 0, "F5")}));
}

// After cancelCapture the hotkey stops swallowing, so F5 passes on, and no callback runs even once
// the event loop turns.
TEST_F(HotkeyFixture, CancellingCallsNothingAndGivesTheKeyboardBack)
{
    int calls = 0;
    hotkey->captureNext([&](std::optional<HotkeyDef>) { ++calls; });
    EXPECT_TRUE(tap->capturing);
    hotkey->cancelCapture();
    EXPECT_FALSE(tap->capturing);
    EXPECT_EQ(hotkey->handle(keyDown(96)), Answer::Pass);
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 0);
}

// The right Control press makes it the held hotkey and reports one press. Under the capture, its
// release and another key are swallowed without reporting a release or an interrupt, and active()
// still returns it.
TEST_F(HotkeyFixture, ACaptureSuspendsTheHeldHotkey)
{
    const HotkeyDef rightControl = mod(62, 0x2000, "⌃ droite");
    hotkey->handle(flagsChanged(62, 0x40000 | 0x2000));
    hotkey->captureNext([](std::optional<HotkeyDef>) {});
    EXPECT_EQ(hotkey->handle(flagsChanged(62, 0)), Answer::Swallow);
    EXPECT_EQ(hotkey->handle(keyDown(0, 0)), Answer::Swallow);
    EXPECT_EQ(reported(), QStringList{QStringLiteral("press")})
        << "no release, no interruption while capturing";
    EXPECT_EQ(hotkey->active(), rightControl) << "the hold itself is left as it was";
}

// While the tap cannot start, the capture stays pending without the keyboard. Once start()
// succeeds, the keyboard goes to the capture, and the first key sent through the tap ends it.
TEST_F(HotkeyFixture, ACaptureWaitsForTheListenerThatCannotStartYet)
{
    tap->canStart = false;
    std::optional<HotkeyDef> got;
    hotkey->captureNext([&](std::optional<HotkeyDef> key) { got = key; });
    EXPECT_TRUE(hotkey->capturePending());
    tap->canStart = true;
    hotkey->start();
    EXPECT_TRUE(tap->capturing) << "the capture takes the keyboard once listening";
    tap->send(keyDown(96));
    QCoreApplication::processEvents();
    EXPECT_EQ(got, combo(96, 0, "F5"));
}

} // namespace
