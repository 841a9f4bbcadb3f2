/*
 * Loads QML snippets of the kit's controls into the KitView fixture, drives them with the
 * fixture's renderer (mouse moves, clicks, settling) or with hand-built key events, and reads back
 * sizes, colours and what each control announces to accessibility. Controls only call back through
 * onAction or onPick; the caller owns isOn and selection, so several tests check that a click
 * leaves those unchanged. Animated moves are checked twice: with the theme frozen the end value is
 * there at once, unfrozen it is still short of it right after the change. The key tests run once
 * on a bare item receiving events directly, and once in a real window holding a Shortcut, to see
 * which keys Kit.pressesButton counts and Kit.keepButtonKey keeps from the window.
 */
#include "kit_test_support.h"

#include "look/kit_rules.h"
#include "look/theme.h"

#include "support/views/view_loader.h"

#include <QColor>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QQuickWindow>

using kit_test::announced;
using kit_test::itemNamed;
using kit_test::itemsNamed;

namespace {

// Adds nothing to KitView; it only gives these tests their own suite name.
class KitControls : public kit_test::KitView { };

// Reads the QML "color" property through QVariant, so it serves any item exposing one, such as a
// button's background.
QColor colorOf(QQuickItem *item)
{
    return item->property("color").value<QColor>();
}

TEST_F(KitControls, IconButtonDrawsItsBackgroundOnlyWhileHovered)
{
    // The 40-wide Item ahead of the button keeps it off the origin, so the later move to (5, 5)
    // lands beside the button rather than on it; the forced night appearance fixes the hover
    // colour checked below.
    QQuickItem *row = load(R"(Row {
        Appearance.forced: "night"
        Item { width: 40; height: 28 }
        IconButton { objectName: "button"; icon: "trash"; help: "Supprimer" }
    })");
    ASSERT_TRUE(row);
    QQuickItem *button = itemNamed(row, "button");
    EXPECT_DOUBLE_EQ(button->width(), 28.0);
    EXPECT_DOUBLE_EQ(button->height(), 28.0);
    QQuickItem *background = itemNamed(button, "background");
    // Not hovered, the background is there but fully transparent.
    EXPECT_EQ(colorOf(background).alpha(), 0);
    EXPECT_FALSE(button->property("hover").toBool());

    renderer.mouseMove(button);
    // At once, without animation: white at 0.1 at night, 28 × 28 with radius 7.
    EXPECT_TRUE(button->property("hover").toBool());
    EXPECT_NEAR(colorOf(background).alphaF(), 0.1, 0.01);
    EXPECT_EQ(colorOf(background).red(), 255);
    EXPECT_DOUBLE_EQ(background->width(), 28.0);
    EXPECT_DOUBLE_EQ(background->property("radius").toDouble(), 7.0);

    // (5, 5) falls inside the 40 × 28 spacer, left of the button, which starts at x 40.
    renderer.mouseMove(QPointF(5, 5));
    EXPECT_FALSE(button->property("hover").toBool());
    EXPECT_EQ(colorOf(background).alpha(), 0);
}

TEST_F(KitControls, FootIconCallsBackAndIsAnnouncedByItsHelp)
{
    // The calls property counts onAction, so the test can see every callback without any C++ hook.
    QQuickItem *button = load(R"(FootIcon {
        property int calls: 0
        icon: "gearshape"; help: "Réglages"
        onAction: calls++
    })");
    ASSERT_TRUE(button);
    EXPECT_DOUBLE_EQ(button->width(), 26.0);
    EXPECT_DOUBLE_EQ(button->height(), 28.0);
    // A click at the frame's corner and one at its centre must both reach onAction, which gives
    // the two calls checked below.
    renderer.click(QPointF(1, 1)); // the whole frame is clickable
    renderer.click(button);
    EXPECT_EQ(button->property("calls").toInt(), 2);
    const auto told = announced(button);
    EXPECT_EQ(told.name, QStringLiteral("Réglages"));
    EXPECT_EQ(told.role, QAccessible::Button);
    // The help text serves both as the accessible name and as the attached tool tip.
    EXPECT_EQ(kit_test::attached(button, "ToolTip.text").toString(), QStringLiteral("Réglages"));
}

TEST_F(KitControls, PillToggleCallsBackWithoutMovingItsKnob)
{
    QQuickItem *toggle = load(R"(PillToggle {
        property int calls: 0
        isOn: false
        onAction: calls++
    })");
    ASSERT_TRUE(toggle);
    EXPECT_DOUBLE_EQ(toggle->width(), 44.0);
    EXPECT_DOUBLE_EQ(toggle->height(), 26.0);
    QQuickItem *knob = itemNamed(toggle, "knob");
    EXPECT_DOUBLE_EQ(knob->x(), 3.0);

    // The click reaches onAction, but the toggle does not flip itself: isOn stays false and the
    // knob stays at 3 until the caller sets isOn.
    renderer.click(toggle);
    EXPECT_EQ(toggle->property("calls").toInt(), 1);
    EXPECT_FALSE(toggle->property("isOn").toBool());
    EXPECT_DOUBLE_EQ(knob->x(), 3.0);
}

// One announced toggle: the label it is given, the accessible name and description expected, and
// the knob's x for its state.
struct SwitchCase {
    const char *label;
    bool on;
    const char *name;
    const char *value;
    double knobX;
};

class PillToggleAnnounced : public kit_test::KitView, public ::testing::WithParamInterface<SwitchCase> { };

TEST_P(PillToggleAnnounced, NameValueAndKnobFollowTheInputs)
{
    const SwitchCase &c = GetParam();
    // The label is pasted between quotes in the QML text, so a case's label must not itself hold a
    // quote.
    const QByteArray qml
        = QByteArray("PillToggle { label: \"") + c.label + "\"; isOn: " + (c.on ? "true" : "false") + " }";
    QQuickItem *toggle = load(qml.constData());
    ASSERT_TRUE(toggle);
    const auto told = announced(toggle);
    EXPECT_EQ(told.name, QString::fromUtf8(c.name));
    EXPECT_EQ(told.description, QString::fromUtf8(c.value));
    EXPECT_EQ(bool(told.state.checked), c.on);
    EXPECT_DOUBLE_EQ(itemNamed(toggle, "knob")->x(), c.knobX);
}

// An empty label announces "Interrupteur"; the value reads "activé" or "désactivé" with the state;
// the knob sits at 3 when off and at 21 when on.
INSTANTIATE_TEST_SUITE_P(Cases, PillToggleAnnounced,
    ::testing::Values(SwitchCase{"", false, "Interrupteur", "désactivé", 3},
        SwitchCase{"", true, "Interrupteur", "activé", 21}, SwitchCase{"Sons", true, "Sons", "activé", 21}));

TEST_F(KitControls, PillToggleKnobJumpsWhenFrozen)
{
    // Frozen, the change of isOn moves the knob at once, so x reads 21 with no settling.
    look::Theme::setFrozen(true);
    QQuickItem *toggle = load(R"(PillToggle { isOn: false })");
    ASSERT_TRUE(toggle);
    toggle->setProperty("isOn", true);
    EXPECT_DOUBLE_EQ(itemNamed(toggle, "knob")->x(), 21.0);
}

TEST_F(KitControls, PillToggleKnobSpringsAcrossOtherwise)
{
    // Unfrozen and with nothing settled, the knob is still on its way right after isOn changes, so
    // its x is below 21.
    QQuickItem *toggle = load(R"(PillToggle { isOn: false })");
    ASSERT_TRUE(toggle);
    toggle->setProperty("isOn", true);
    QQuickItem *knob = itemNamed(toggle, "knob");
    EXPECT_LT(knob->x(), 21.0);
}

// Option records as a JavaScript array of value and label pairs, shared by the picker and tab
// tests.
constexpr auto kThreeOptions
    = R"([{ value: "day", label: "Jour" }, { value: "week", label: "Semaine" }, { value: "month", label: "Mois" }])";

TEST_F(KitControls, PillPickerMarksTheSelectedOptionAndPicksOnEveryClick)
{
    // concat builds a new array and assigns it, so picked keeps every picked value in click order.
    QQuickItem *picker = load((QByteArray(R"(PillPicker {
        property var picked: []
        selection: "week"
        onPick: (value) => picked = picked.concat([value])
        options: )")
        + kThreeOptions + " }"));
    ASSERT_TRUE(picker);
    const QList<QQuickItem *> options = itemsNamed(picker, QStringLiteral("option"));
    ASSERT_EQ(options.size(), 3);
    // Each option is 26 high inside a 32-high picker.
    EXPECT_DOUBLE_EQ(options[0]->height(), 26.0);
    EXPECT_DOUBLE_EQ(picker->height(), 32.0);
    EXPECT_FALSE(announced(options[0]).state.selected);
    EXPECT_TRUE(announced(options[1]).state.selected);
    EXPECT_EQ(announced(options[1]).name, QStringLiteral("Semaine"));

    // Clicking the option already selected still calls onPick, hence "week" first in the list.
    renderer.click(options[1]);
    renderer.click(options[2]);
    EXPECT_EQ(picker->property("picked").toStringList(),
        (QStringList{QStringLiteral("week"), QStringLiteral("month")}));
    // The caller owns the selection: clicks alone change nothing.
    EXPECT_EQ(picker->property("selection").toString(), QStringLiteral("week"));
    EXPECT_TRUE(announced(options[1]).state.selected);
}

TEST_F(KitControls, PillPickerWithAnUnknownSelectionSelectsNothing)
{
    // "year" matches no option's value.
    QQuickItem *picker
        = load((QByteArray(R"(PillPicker { selection: "year"; options: )") + kThreeOptions + " }"));
    ASSERT_TRUE(picker);
    for (QQuickItem *option : itemsNamed(picker, QStringLiteral("option")))
        EXPECT_FALSE(announced(option).state.selected) << announced(option).name.toStdString();
}

// Each test loads 400-wide tabs on "day" and keeps their tabs and line; both stay empty or null if
// loading fails, so every test asserts on the tabs first.
class KitLineTabs : public kit_test::KitView {
protected:
    QQuickItem *loadTabs()
    {
        QQuickItem *tabs = load((QByteArray(R"(LineTabs {
            property var picked: []
            width: 400
            selection: "day"
            onPick: (value) => picked = picked.concat([value])
            options: )")
            + kThreeOptions + " }"));
        if (tabs) {
            tabItems = itemsNamed(tabs, QStringLiteral("tab"));
            line = itemNamed(tabs, "line");
        }
        return tabs;
    }

    QList<QQuickItem *> tabItems;
    QQuickItem *line = nullptr;
};

TEST_F(KitLineTabs, TheLineSitsUnderTheSelectedLabelOverTheRule)
{
    QQuickItem *tabs = loadTabs();
    ASSERT_TRUE(tabs);
    ASSERT_EQ(tabItems.size(), 3);
    // The line has the first tab's x and width and is 2 high; its bottom is the tabs' bottom (y +
    // 2 equals the height), over a 1-high rule as wide as the tabs.
    EXPECT_DOUBLE_EQ(line->x(), tabItems[0]->x());
    EXPECT_DOUBLE_EQ(line->width(), tabItems[0]->width());
    EXPECT_DOUBLE_EQ(line->height(), 2.0);
    EXPECT_DOUBLE_EQ(line->y() + 2, tabs->height());
    QQuickItem *rule = itemNamed(tabs, "rule");
    EXPECT_DOUBLE_EQ(rule->width(), 400.0);
    EXPECT_DOUBLE_EQ(rule->height(), 1.0);
    // Tabs are laid out 24 apart: the second begins at the first's width plus 24.
    EXPECT_DOUBLE_EQ(tabItems[1]->x(), tabItems[0]->width() + 24);
    EXPECT_TRUE(announced(tabItems[0]).state.selected);
    EXPECT_FALSE(announced(tabItems[1]).state.selected);
}

TEST_F(KitLineTabs, AClickPicksWithoutChangingTheSelection)
{
    QQuickItem *tabs = loadTabs();
    ASSERT_TRUE(tabs);
    // A click only calls back: picked gets "month" while selection and the line stay on "day".
    renderer.click(tabItems[2]);
    EXPECT_EQ(tabs->property("picked").toStringList(), QStringList{QStringLiteral("month")});
    EXPECT_EQ(tabs->property("selection").toString(), QStringLiteral("day"));
    EXPECT_DOUBLE_EQ(line->x(), tabItems[0]->x());
}

TEST_F(KitLineTabs, TheLineGlidesToANewSelection)
{
    QQuickItem *tabs = loadTabs();
    ASSERT_TRUE(tabs);
    // Even after settling, the line has not reached the third tab, so it moves there by animation
    // rather than at once.
    tabs->setProperty("selection", QStringLiteral("month"));
    renderer.settle();
    EXPECT_LT(line->x(), tabItems[2]->x());
    EXPECT_TRUE(announced(tabItems[2]).state.selected);
}

TEST_F(KitLineTabs, WhenFrozenTheLineJumpsAtOnce)
{
    // Frozen, the same change puts the line on the third tab, with its width, as soon as things
    // settle.
    look::Theme::setFrozen(true);
    QQuickItem *tabs = loadTabs();
    ASSERT_TRUE(tabs);
    tabs->setProperty("selection", QStringLiteral("month"));
    renderer.settle();
    EXPECT_DOUBLE_EQ(line->x(), tabItems[2]->x());
    EXPECT_DOUBLE_EQ(line->width(), tabItems[2]->width());
}

TEST_F(KitLineTabs, AnUnknownSelectionShowsNoLine)
{
    QQuickItem *tabs = loadTabs();
    ASSERT_TRUE(tabs);
    // The line hides as soon as the selection matches no option, with no settling needed.
    tabs->setProperty("selection", QStringLiteral("year"));
    EXPECT_FALSE(line->isVisible());
}

// Space, Return and Enter press a focused control once per press; a held key is taken without
// pressing it again, and any other key is left to the control's parents.
TEST_F(KitControls, SpaceReturnAndEnterPressTheFocusedControlOncePerPress)
{
    // A bare item counting, through Kit.pressesButton, the key presses it treats as pressing a
    // button.
    QQuickItem *control = load(R"(Item {
        property int presses: 0
        width: 20; height: 20
        Keys.onPressed: event => { if (Kit.pressesButton(event)) presses++ }
    })");
    ASSERT_TRUE(control);
    struct Case {
        Qt::Key key;
        bool held;
        int presses;
        bool taken;
    };
    // Held Space and Return are accepted but not counted; A, Tab and Escape are neither counted
    // nor accepted.
    const Case cases[] = {{Qt::Key_Space, false, 1, true}, {Qt::Key_Return, false, 1, true},
        {Qt::Key_Enter, false, 1, true}, {Qt::Key_Space, true, 0, true}, {Qt::Key_Return, true, 0, true},
        {Qt::Key_A, false, 0, false}, {Qt::Key_Tab, false, 0, false}, {Qt::Key_Escape, false, 0, false}};
    for (const Case &c : cases) {
        control->setProperty("presses", 0);
        QKeyEvent press(QEvent::KeyPress, c.key, Qt::NoModifier, QString(), c.held);
        // A new event starts accepted, so it is cleared first; otherwise isAccepted would read
        // true whether or not the handler took the key.
        press.setAccepted(false);
        QCoreApplication::sendEvent(control, &press);
        EXPECT_EQ(control->property("presses").toInt(), c.presses) << c.key << " held " << c.held;
        EXPECT_EQ(press.isAccepted(), c.taken) << c.key << " held " << c.held;
    }
}

// A control the keyboard is on takes Space, Return and Enter ahead of the window's shortcuts
// (a page's default button answering Return), and only those keys.
TEST(KitButtonKeys, TheFocusedControlKeepsItsKeysFromTheWindowsShortcuts)
{
    // Shortcuts need a real, active window, so this test loads its page through a ViewLoader
    // instead of the fixture.
    test_support::ViewLoader views;
    QQuickItem *page = views.loadQml(R"(import QtQuick
        import Parlio.Look
        Item {
            property int presses: 0
            property int shortcuts: 0
            Shortcut { sequences: ["Return", "Enter", "Space", "Escape"]; onActivated: shortcuts++ }
            Item {
                objectName: "control"
                width: 20; height: 20
                activeFocusOnTab: true
                Keys.onShortcutOverride: event => Kit.keepButtonKey(event)
                Keys.onPressed: event => { if (Kit.pressesButton(event)) presses++ }
            }
        })");
    ASSERT_NE(page, nullptr) << views.warningText();
    ASSERT_TRUE(views.activate());
    QQuickItem *control = itemNamed(page, "control");
    ASSERT_NE(control, nullptr);
    // The control gets active focus as if reached by Tab, so it is the one whose keys are checked
    // against the window's shortcut.
    control->forceActiveFocus(Qt::TabFocusReason);
    struct Case {
        Qt::Key key;
        int presses;
        int shortcuts;
    };
    // Escape is not a button key, so the Shortcut gets it and the control does not.
    const Case cases[]
        = {{Qt::Key_Return, 1, 0}, {Qt::Key_Enter, 1, 0}, {Qt::Key_Space, 1, 0}, {Qt::Key_Escape, 0, 1}};
    for (const Case &c : cases) {
        page->setProperty("presses", 0);
        page->setProperty("shortcuts", 0);
        views.keyClick(c.key);
        EXPECT_EQ(page->property("presses").toInt(), c.presses) << c.key;
        EXPECT_EQ(page->property("shortcuts").toInt(), c.shortcuts) << c.key;
    }
}

// A field whose lines scroll in a clipped box of their own is brought into sight by that box:
// scrolling to its first line, far above the box, would leave the box itself out of sight.
TEST_F(KitControls, RevealFocusedBringsAScrolledTextsBoxIntoSight)
{
    // The viewport shows 800 to 1000 of the content; the clipped box sits at 600 to 700 in the
    // holder, and the text inside it starts 500 above the box, at 100 in the holder.
    QQuickItem *page = load(R"(Flickable {
        width: 300; height: 200
        contentWidth: 300; contentHeight: 1000
        contentY: 800
        Item {
            objectName: "holder"
            width: 300; height: 1000
            Item {
                y: 600; width: 300; height: 100
                clip: true
                Item { objectName: "text"; y: -500; width: 300; height: 600; activeFocusOnTab: true }
            }
        }
    })");
    ASSERT_TRUE(page);
    // Revealing the text's own top would scroll to about 84, leaving the box at 600 out of sight;
    // the expected 584 is the box's top less 16.
    look::Kit::revealFocused(itemNamed(page, "text"), itemNamed(page, "holder"), page);
    // The box, 600 to 700, with the kit's 16 of room above it.
    EXPECT_DOUBLE_EQ(page->property("contentY").toDouble(), 584.0);
}

} // namespace
