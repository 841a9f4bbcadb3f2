// The tutorial by the keyboard: the practice field is a form's field (Tab and Shift+Tab leave
// it for the bottom bar's controls, never writing a tab), each control Tab reaches shows the
// kit's ring, and Space or Return press the control the keyboard is on rather than the page's
// default button.
#include "look/theme.h"
#include "onboarding/onboarding.h"
#include "onboarding/tutorial_animated.h"
#include "store/defaults.h"
#include "store/prefs.h"

#include "support/views/item_search.h"
#include "support/views/view_loader.h"
#include "tutorial_doubles.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

using test_support::shownNamed;
using tutorial_test::FakeTutorialSystem;
using tutorial_test::ManualTutorialTimer;

namespace {

class TutorialKeyboard : public ::testing::Test {
protected:
    void SetUp() override
    {
        look::Theme::setFrozen(true);
        Animated::setFrozenAt(5.2);
        system->mic = onboarding::MicStatus::Authorised;
        system->trust = true;
        model = std::make_unique<Onboarding>(system, timer);
    }

    // The tutorial arrived at the practice step from the first one, its field holding the
    // keyboard as it takes it by itself; null when it never does.
    QQuickItem *atPractice()
    {
        view = loader.load(QStringLiteral("OnboardingView"),
            {{QStringLiteral("onboarding"), QVariant::fromValue(model.get())}}, {1060, 760});
        if (!view || !loader.activate())
            return nullptr;
        model->next();
        QQuickItem *field = nullptr;
        const bool focused = QTest::qWaitFor([&] {
            field = shownNamed(view, QStringLiteral("practiceField"));
            return field && field->hasActiveFocus();
        });
        return focused ? field : nullptr;
    }

    std::string focusedName()
    {
        const QQuickItem *item = loader.window().activeFocusItem();
        return item ? item->objectName().toStdString() : "(none)";
    }

    // Whether the kit's ring around `item` is drawn.
    static bool ringShown(QQuickItem *item)
    {
        return shownNamed(item, QStringLiteral("focusRing")) != nullptr;
    }

    std::shared_ptr<FakeTutorialSystem> system = std::make_shared<FakeTutorialSystem>();
    std::shared_ptr<ManualTutorialTimer> timer = std::make_shared<ManualTutorialTimer>();
    std::unique_ptr<Onboarding> model;
    test_support::ViewLoader loader{{QStringLiteral("Parlio.Onboarding")}};
    QQuickItem *view = nullptr;
};

struct LeaveCase {
    const char *name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    // Where the keyboard goes: the control before the field is the last of the bottom bar.
    const char *reached;
};

void PrintTo(const LeaveCase &c, std::ostream *os)
{
    *os << c.name;
}

class PracticeFieldLeaves : public TutorialKeyboard, public ::testing::WithParamInterface<LeaveCase> { };

TEST_P(PracticeFieldLeaves, ToTheNextOrPreviousControlWithoutWritingATab)
{
    QQuickItem *field = atPractice();
    ASSERT_NE(field, nullptr) << loader.warningText();
    loader.keyClick(GetParam().key, GetParam().modifiers);
    ASSERT_TRUE(loader.settle());
    EXPECT_EQ(focusedName(), GetParam().reached);
    QQuickItem *reached = loader.window().activeFocusItem();
    ASSERT_NE(reached, nullptr);
    EXPECT_TRUE(ringShown(reached)) << "the control the keyboard reached shows no ring";
    EXPECT_FALSE(field->hasActiveFocus());
    EXPECT_FALSE(field->property("text").toString().contains(u'\t'));
    EXPECT_TRUE(model->practiceText().isEmpty());
    EXPECT_TRUE(model->active());
    EXPECT_EQ(model->step(), 1);
    EXPECT_TRUE(loader.warnings().isEmpty()) << loader.warningText();
}

INSTANTIATE_TEST_SUITE_P(Keys, PracticeFieldLeaves,
    ::testing::Values(LeaveCase{"Tab", Qt::Key_Tab, Qt::NoModifier, "backLink"},
        LeaveCase{"ShiftTab", Qt::Key_Backtab, Qt::ShiftModifier, "skipLink"},
        LeaveCase{"CtrlTab", Qt::Key_Tab, Qt::ControlModifier, "backLink"},
        LeaveCase{"CtrlShiftTab", Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, "skipLink"}),
    [](const auto &info) { return std::string(info.param.name); });

// Tab walks the page in reading order, « Retour », « Continuer », « Passer », back to the
// field, and Shift+Tab the other way; the field is left as it was, whatever the presses.
TEST_F(TutorialKeyboard, TabWalksTheBottomBarAndComesBackToTheField)
{
    QQuickItem *field = atPractice();
    ASSERT_NE(field, nullptr) << loader.warningText();
    const auto names = [](const QList<QQuickItem *> &items) {
        QStringList list;
        for (const QQuickItem *item : items)
            list.append(item->objectName());
        return list.join(u' ').toStdString();
    };
    QStringList unringed;
    const auto ringed = [&](QQuickItem *item) {
        if (item != field && !ringShown(item))
            unringed.append(item->objectName());
    };
    // A round ends on the first stop met again.
    EXPECT_EQ(names(loader.tabRound(false, ringed)), "backLink primary skipLink practiceField");
    EXPECT_EQ(focusedName(), "backLink");
    EXPECT_EQ(names(loader.tabRound(true, ringed)), "practiceField skipLink primary backLink");
    ASSERT_TRUE(field->hasActiveFocus());
    EXPECT_TRUE(unringed.isEmpty()) << unringed.join(u' ').toStdString();
    // Back in the field, its border tells it has the keyboard.
    QQuickItem *border = shownNamed(view, QStringLiteral("practiceBorder"));
    ASSERT_NE(border, nullptr);
    EXPECT_EQ(border->property("border").value<QObject *>()->property("width").toInt(), 2);
    EXPECT_FALSE(field->property("text").toString().contains(u'\t'));
    EXPECT_TRUE(model->practiceText().isEmpty());

    // What the user types still goes in.
    loader.type(QStringLiteral("Bonjour"));
    EXPECT_EQ(model->practiceText(), QStringLiteral("Bonjour"));
}

struct PressCase {
    const char *name;
    // The control the keyboard is on: the field, where the step puts it, or one Tab reaches
    // from there.
    const char *on;
    Qt::Key key;
    // The step shown after the key, while the tutorial is still on.
    int step;
    bool stillActive;
};

void PrintTo(const PressCase &c, std::ostream *os)
{
    *os << c.name;
}

class KeyOnAControl : public TutorialKeyboard, public ::testing::WithParamInterface<PressCase> { };

// Return presses the control the keyboard is on, not « Continuer », which answers Return once
// the field is left; Escape leaves the tutorial from anywhere, the field included.
TEST_P(KeyOnAControl, PressesThatControl)
{
    const PressCase &c = GetParam();
    ASSERT_NE(atPractice(), nullptr) << loader.warningText();
    ASSERT_TRUE(focusedName() == c.on || loader.tabUntil([&] { return focusedName() == c.on; }, 4));
    loader.keyClick(c.key);
    EXPECT_EQ(model->active(), c.stillActive);
    if (c.stillActive)
        EXPECT_EQ(model->step(), c.step);
    else
        EXPECT_EQ(Prefs::d().boolean(QStringLiteral("sidebarTourDone")), true)
            << "skipping leaves the tour to come";
}

INSTANTIATE_TEST_SUITE_P(Controls, KeyOnAControl,
    ::testing::Values(PressCase{"ReturnOnBack", "backLink", Qt::Key_Return, 0, true},
        PressCase{"SpaceOnBack", "backLink", Qt::Key_Space, 0, true},
        PressCase{"EnterOnSkip", "skipLink", Qt::Key_Enter, 1, false},
        PressCase{"SpaceOnContinue", "primary", Qt::Key_Space, 2, true},
        PressCase{"ReturnOnContinue", "primary", Qt::Key_Return, 2, true},
        PressCase{"EscapeInTheField", "practiceField", Qt::Key_Escape, 1, false}),
    [](const auto &info) { return std::string(info.param.name); });

// « Retour » is not shown on the first step: the keyboard that pressed it goes on to the
// step's button, ring and all, and the next Return goes on with the tutorial.
TEST_F(TutorialKeyboard, BackToTheFirstStepHandsTheKeyboardToItsButton)
{
    ASSERT_NE(atPractice(), nullptr) << loader.warningText();
    loader.keyClick(Qt::Key_Tab);
    ASSERT_EQ(focusedName(), "backLink");
    loader.keyClick(Qt::Key_Return);
    ASSERT_EQ(model->step(), 0);
    ASSERT_TRUE(loader.settle());
    EXPECT_EQ(focusedName(), "primary");
    EXPECT_TRUE(ringShown(loader.window().activeFocusItem()));
    loader.keyClick(Qt::Key_Return);
    EXPECT_EQ(model->step(), 1);
}

// On the hands-free step, Tab reaches the button that shows the pill, and Return on it shows
// the pill instead of going on to the next step; the button gives way to a line, and the
// keyboard goes on to « Continuer », which the next Return presses.
TEST_F(TutorialKeyboard, ReturnOnThePillButtonShowsThePill)
{
    Prefs::d().setValue(QStringLiteral("showPill"), false);
    model = std::make_unique<Onboarding>(system, timer);
    model->go(2);
    view = loader.load(QStringLiteral("OnboardingView"),
        {{QStringLiteral("onboarding"), QVariant::fromValue(model.get())}}, {1060, 760});
    ASSERT_NE(view, nullptr) << loader.warningText();
    ASSERT_TRUE(loader.activate());
    ASSERT_TRUE(loader.tabUntil([&] { return focusedName() == "showPillButton"; }, 5));
    EXPECT_TRUE(ringShown(loader.window().activeFocusItem()));
    loader.keyClick(Qt::Key_Return);
    EXPECT_TRUE(model->pillShown());
    EXPECT_EQ(model->step(), 2);
    EXPECT_NE(shownNamed(view, QStringLiteral("pillHint")), nullptr);
    ASSERT_TRUE(loader.settle());
    EXPECT_EQ(focusedName(), "primary");
    loader.keyClick(Qt::Key_Return);
    EXPECT_EQ(model->step(), 3);
}

} // namespace
