// The tutorial in the main window on an 800 × 600 screen under a window manager that frames the
// window with a title bar (openbox, on an X server of that size: see CMakeLists.txt): at every
// step, in each state the step can show and with long texts, the window lies wholly in the
// screen's work area and no two of the controls shown overlap; what does not fit scrolls, and
// what appears under the step's block or takes the keyboard comes into sight.
#include "account/account.h"
#include "hub/hub_window.h"
#include "look/theme.h"
#include "onboarding/onboarding.h"
#include "platform/reset_registry.h"

#include "gate_fixture.h"
#include "support/views/item_search.h"
#include "tutorial_doubles.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QTest>
#include <QtQuickTest/quicktest.h>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Mic = Onboarding::Mic;
using Practice = Onboarding::Practice;
using test_support::isShown;
using test_support::named;
using tutorial_test::FakeTutorialSystem;
using tutorial_test::ManualTutorialTimer;

struct TutorialState {
    const char *label;
    Onboarding::PreviewState state;
};

void PrintTo(const TutorialState &c, std::ostream *os)
{
    *os << c.label;
}

Onboarding::PreviewState stepState(int step, Mic mic, bool trusted)
{
    Onboarding::PreviewState state;
    state.step = step;
    state.mic = mic;
    state.trusted = trusted;
    return state;
}

const QString longTake = QStringLiteral(
    "Bonjour Nimbo, je voudrais savoir si tu peux écrire ce long message pour moi, avec toutes "
    "ses phrases, ses virgules et ses idées, jusqu'au bout de la dernière ligne de la case, et "
    "même un peu plus loin encore, pour voir ce qui se passe quand la case est pleine.");
const QString offline = QStringLiteral("Ça n'a pas marché. Vérifie ta connexion à internet, puis réessaie.");

std::vector<TutorialState> everyTutorialState()
{
    std::vector<TutorialState> states;
    states.push_back({"WelcomeMicToAsk", stepState(0, Mic::NotDetermined, false)});
    Onboarding::PreviewState refused = stepState(0, Mic::Denied, false);
    states.push_back({"WelcomeMicRefused", refused});
    Onboarding::PreviewState opened = stepState(0, Mic::Authorised, false);
    opened.openedTrust = true;
    states.push_back({"WelcomeSettingOpened", opened});
    Onboarding::PreviewState turnedOn = stepState(0, Mic::Authorised, true);
    turnedOn.openedTrust = true;
    states.push_back({"WelcomeAccessTurnedOn", turnedOn});
    // A first name that takes the title over two lines, with the switch's line.
    Onboarding::PreviewState longName = opened;
    longName.name = QStringLiteral("Marie-Bernadette-Clémentine-Alexandrine");
    states.push_back({"WelcomeLongNameSettingOpened", longName});
    states.push_back({"PracticeWaiting", stepState(1, Mic::Authorised, true)});
    Onboarding::PreviewState failed = stepState(1, Mic::Authorised, true);
    failed.practice = Practice::Failed;
    failed.failure = offline;
    states.push_back({"PracticeFailed", failed});
    Onboarding::PreviewState done = stepState(1, Mic::Authorised, true);
    done.practice = Practice::Done;
    done.text = longTake;
    states.push_back({"PracticeDoneWithALongTake", done});
    states.push_back({"HandsFreePillShown", stepState(2, Mic::Authorised, true)});
    Onboarding::PreviewState hidden = stepState(2, Mic::Authorised, true);
    hidden.pill = false;
    states.push_back({"HandsFreePillHidden", hidden});
    states.push_back({"Command", stepState(3, Mic::Authorised, true)});
    return states;
}

// What a user reads or presses on the tutorial's page: its texts (not those inside the moving
// pictures, which draw over their own shapes) and its controls.
bool isTutorialControl(const QQuickItem *item)
{
    static const QStringList controls{QStringLiteral("primary"), QStringLiteral("backLink"),
        QStringLiteral("skipLink"), QStringLiteral("showPillButton"), QStringLiteral("practiceBox"),
        QStringLiteral("switchHint"), QStringLiteral("micRow"), QStringLiteral("accessRow"),
        QStringLiteral("accessTurnedOn"), QStringLiteral("dots")};
    if (controls.contains(item->objectName()))
        return true;
    const bool text = item->inherits("QQuickText") || item->inherits("QQuickTextEdit");
    return text && !item->property("text").toString().isEmpty();
}

bool insideScene(const QQuickItem *item)
{
    for (const QQuickItem *at = item; at; at = at->parentItem()) {
        if (at->objectName() == QLatin1String("stepScene"))
            return true;
    }
    return false;
}

// The part of the item the window shows: its box cut by the areas that clip it and by the
// window.
QRectF shownPart(const QQuickItem *item)
{
    QRectF part = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    for (const QQuickItem *at = item->parentItem(); at; at = at->parentItem()) {
        if (at->clip())
            part &= at->mapRectToScene(QRectF(0, 0, at->width(), at->height()));
    }
    return part & QRectF(QPointF(0, 0), item->window()->size());
}

std::string describe(const QQuickItem *item, const QRectF &part)
{
    const QString text = item->property("text").toString();
    const QString name
        = item->objectName().isEmpty() ? QStringLiteral("« %1 »").arg(text.left(40)) : item->objectName();
    return QStringLiteral("%1 (%2,%3 %4×%5)")
        .arg(name)
        .arg(part.x())
        .arg(part.y())
        .arg(part.width())
        .arg(part.height())
        .toStdString();
}

// The main window, for a signed-in account, on the test's small screen.
class SmallScreenTutorial : public GateFixture {
protected:
    void SetUp() override
    {
        GateFixture::SetUp();
        look::Theme::setFrozen(true);
        server.setAnswer(tokenPath, tokens());
        QCoro::waitFor(account->login(QStringLiteral("ana@example.org"), QStringLiteral("secret")));
        ASSERT_TRUE(account->signedIn());
        Account::install(std::move(account));
    }
    // The window and the shared account go while the backend and keyring they use still live.
    void TearDown() override { platform::resets::undoAll(); }

    // The main window showing the tutorial of `tutorial`, once the desktop has framed it and
    // it stands still.
    QQuickWindow *showTutorial(Onboarding &tutorial)
    {
        hub::HubWindow::shared().setOnboarding(&tutorial);
        hub::HubWindow::shared().show();
        QQuickWindow *window = hub::HubWindow::shared().window();
        if (!window || !QTest::qWaitForWindowExposed(window))
            return nullptr;
        // Framed (the title bar known), then brought onto the work area.
        static_cast<void>(
            QTest::qWaitFor([&] { return !window->frameMargins().isNull() && onWorkArea(*window); }, 10000));
        QTest::qWait(300);
        return window;
    }

    static QQuickItem *tutorialPage()
    {
        return named(hub::HubWindow::shared().rootItem(), QStringLiteral("tutorialPage"));
    }
    static QRect workArea(const QWindow &window) { return window.screen()->availableGeometry(); }
    static QRect frameOf(const QWindow &window)
    {
        return window.geometry().marginsAdded(window.frameMargins());
    }
    static bool onWorkArea(const QWindow &window) { return workArea(window).contains(frameOf(window)); }

    // Whether the whole item shows: nothing of it cut, none of it under the bottom bar.
    static bool wholeInSight(const QQuickItem *item)
    {
        const QRectF box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        const QQuickItem *bar = named(tutorialPage(), QStringLiteral("bottomBar"));
        const qreal barTop = bar ? bar->mapToScene(QPointF(0, 0)).y() : item->window()->height();
        return shownPart(item) == box && box.bottom() <= barTop;
    }
};

class TutorialHubFitsSmallScreen : public SmallScreenTutorial,
                                   public ::testing::WithParamInterface<TutorialState> {
protected:
    std::unique_ptr<Onboarding> model;
};

TEST_P(TutorialHubFitsSmallScreen, InsideTheWorkAreaWithNoControlOverAnother)
{
    const TutorialState &c = GetParam();
    model = Onboarding::makePreview(c.state);
    QQuickWindow *window = showTutorial(*model);
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(QGuiApplication::primaryScreen()->size(), QSize(800, 600))
        << "the test runs on an 800 × 600 screen";
    ASSERT_FALSE(window->frameMargins().isNull()) << "no window manager framed the window";
    const QRect frame = frameOf(*window);
    EXPECT_TRUE(onWorkArea(*window)) << "frame " << frame.x() << "," << frame.y() << " " << frame.width()
                                     << "×" << frame.height();

    QQuickItem *page = tutorialPage();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(isShown(named(page, QStringLiteral("stepPage%1").arg(c.state.step))));

    struct Shown {
        QQuickItem *item;
        QRectF part;
    };
    std::vector<Shown> controls;
    const auto collect = [&](const auto &self, QQuickItem *item) -> void {
        if (!isShown(item))
            return;
        if (isTutorialControl(item) && !insideScene(item)) {
            const QRectF part = shownPart(item);
            if (!part.isEmpty())
                controls.push_back({item, part});
        }
        for (QQuickItem *child : item->childItems())
            self(self, child);
    };
    collect(collect, page);
    ASSERT_GE(controls.size(), 5U);
    for (std::size_t i = 0; i < controls.size(); ++i) {
        for (std::size_t j = i + 1; j < controls.size(); ++j) {
            const Shown &a = controls[i];
            const Shown &b = controls[j];
            if (a.item->isAncestorOf(b.item) || b.item->isAncestorOf(a.item))
                continue;
            const QRectF both = a.part & b.part;
            EXPECT_FALSE(both.width() > 0.5 && both.height() > 0.5)
                << describe(a.item, a.part) << " and " << describe(b.item, b.part) << " overlap";
        }
    }

    // The bottom bar's buttons, the way on, stay whole in the window.
    const QRectF inside(QPointF(0, 0), window->size());
    for (const QString &name : {QStringLiteral("primary"), QStringLiteral("skipLink")}) {
        QQuickItem *button = named(page, name);
        ASSERT_NE(button, nullptr);
        const QRectF box = button->mapRectToScene(QRectF(0, 0, button->width(), button->height()));
        EXPECT_TRUE(inside.contains(box)) << describe(button, box);
    }
}

INSTANTIATE_TEST_SUITE_P(Steps, TutorialHubFitsSmallScreen, ::testing::ValuesIn(everyTutorialState()),
    [](const auto &info) { return std::string(info.param.label); });

class TutorialHubFitsSmallScreenMoves : public SmallScreenTutorial {
protected:
    // The tutorial shown at its practice step with `take` said, once its field has the
    // keyboard: the field, or none.
    QQuickItem *practiceFieldWithTheKeyboard(const QString &take)
    {
        auto system = std::make_shared<FakeTutorialSystem>();
        system->mic = onboarding::MicStatus::Authorised;
        system->trust = true;
        tutorial = std::make_unique<Onboarding>(system, std::make_shared<ManualTutorialTimer>());
        tutorial->setPracticeText(take);
        if (!showTutorial(*tutorial))
            return nullptr;
        tutorial->next();
        QQuickItem *field = nullptr;
        const bool focused = QTest::qWaitFor([&] {
            field = test_support::shownNamed(tutorialPage(), QStringLiteral("practiceField"));
            return field && field->hasActiveFocus();
        });
        return focused ? field : nullptr;
    }

    std::unique_ptr<Onboarding> tutorial;
};

// The line that tells what to do once the setting is open appears under the permission card,
// below the part of the step in sight: it comes into sight whole.
TEST_F(TutorialHubFitsSmallScreenMoves, TheSwitchLineComesIntoSightWhenItAppears)
{
    auto system = std::make_shared<FakeTutorialSystem>();
    system->mic = onboarding::MicStatus::Authorised;
    tutorial = std::make_unique<Onboarding>(system, std::make_shared<ManualTutorialTimer>());
    QQuickWindow *window = showTutorial(*tutorial);
    ASSERT_NE(window, nullptr);
    ASSERT_NE(test_support::shownNamed(tutorialPage(), QStringLiteral("accessRow")), nullptr);

    // "Ouvrir le réglage".
    tutorial->askNextAccess();
    QQuickItem *line = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return (line = test_support::shownNamed(tutorialPage(), QStringLiteral("switchHint"))) != nullptr;
    }));
    // Laid out, then brought into sight.
    ASSERT_TRUE(QQuickTest::qWaitForPolish(window));
    EXPECT_TRUE(QTest::qWaitFor([&] { return wholeInSight(line); })) << describe(line, shownPart(line));
}

// Arriving at the practice step puts the keyboard in its field, which a long take makes lower
// than the part of the step in sight: the field comes into sight whole.
TEST_F(TutorialHubFitsSmallScreenMoves, ThePracticeFieldComesIntoSightWithTheKeyboard)
{
    ASSERT_NE(practiceFieldWithTheKeyboard(longTake), nullptr);
    QQuickItem *box = test_support::shownNamed(tutorialPage(), QStringLiteral("practiceBox"));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return wholeInSight(box); })) << describe(box, shownPart(box));
}

// The field of a long take, scrolled out of sight while the keyboard is on « Retour », comes
// back into sight whole when Shift+Tab returns to it: its box, not the take's first lines
// scrolled away inside it.
TEST_F(TutorialHubFitsSmallScreenMoves, ShiftTabBringsThePracticeFieldBackIntoSight)
{
    QQuickItem *field = practiceFieldWithTheKeyboard(longTake + u' ' + longTake + u' ' + longTake);
    ASSERT_NE(field, nullptr);
    QQuickWindow *window = field->window();
    QQuickItem *box = test_support::shownNamed(tutorialPage(), QStringLiteral("practiceBox"));
    QQuickItem *scroll = test_support::shownNamed(tutorialPage(), QStringLiteral("stepScroll"));
    ASSERT_TRUE(box && scroll);
    ASSERT_TRUE(QTest::qWaitFor([&] { return wholeInSight(box); }));

    QTest::keyClick(window, Qt::Key_Tab);
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return window->activeFocusItem()
            && window->activeFocusItem()->objectName() == QLatin1String("backLink");
    }));
    scroll->setProperty("contentY", 0);
    ASSERT_TRUE(QQuickTest::qWaitForPolish(window));
    ASSERT_FALSE(wholeInSight(box)) << "the step's top leaves the field in sight: nothing to bring back";
    QTest::keyClick(window, Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return field->hasActiveFocus(); }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return wholeInSight(box); })) << describe(box, shownPart(box));
    EXPECT_FALSE(tutorial->practiceText().contains(u'\t'));
}

} // namespace
