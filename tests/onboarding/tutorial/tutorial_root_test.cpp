#include "account/account.h"
#include "hub/hub_window.h"
#include "look/engine_setup.h"
#include "look/theme.h"
#include "onboarding/onboarding.h"
#include "pages/sidebar_tour.h"
#include "pages/tour_timer.h"
#include "platform/reset_registry.h"
#include "store/defaults.h"
#include "store/prefs.h"

#include "gate_fixture.h"
#include "support/views/item_search.h"
#include "support/views/view_loader.h"
#include "tutorial_doubles.h"

#include <QPointer>
#include <QQmlComponent>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using test_support::shownNamed;
using tutorial_test::FakeTutorialSystem;
using tutorial_test::ManualTutorialTimer;

namespace {

// The main window's root view with a real account (fake backend) and a tutorial model.
class TutorialInRoot : public GateFixture {
protected:
    void SetUp() override
    {
        GateFixture::SetUp();
        look::Theme::setFrozen(true);
    }

    QQuickItem *showRoot()
    {
        return loader.load(QStringLiteral("HubRoot"),
            {{QStringLiteral("account"), QVariant::fromValue(account.get())},
                {QStringLiteral("onboarding"), QVariant::fromValue<QObject *>(model.get())}},
            {1060, 760});
    }

    void signIn()
    {
        server.setAnswer(tokenPath, tokens());
        QCoro::waitFor(account->login(QStringLiteral("ana@example.org"), QStringLiteral("secret")));
        ASSERT_TRUE(account->signedIn());
    }

    std::shared_ptr<FakeTutorialSystem> system = std::make_shared<FakeTutorialSystem>();
    std::shared_ptr<ManualTutorialTimer> timer = std::make_shared<ManualTutorialTimer>();
    std::unique_ptr<Onboarding> model;
    test_support::ViewLoader loader{{QStringLiteral("Parlio.Account")}};
};

TEST_F(TutorialInRoot, SignedInWithTheTutorialActiveShowsTheTutorialThenTheHub)
{
    model = std::make_unique<Onboarding>(system, timer);
    QQuickItem *root = showRoot();
    ASSERT_NE(root, nullptr) << loader.warningText();
    EXPECT_NE(shownNamed(root, QStringLiteral("accountGate")), nullptr);
    EXPECT_EQ(shownNamed(root, QStringLiteral("tutorialPage")), nullptr);

    signIn();
    QQuickItem *tutorial = shownNamed(root, QStringLiteral("tutorialPage"));
    ASSERT_NE(tutorial, nullptr);
    EXPECT_EQ(tutorial->property("onboarding").value<QObject *>(), model.get());
    EXPECT_EQ(tutorial->property("practiceFocused").toBool(), false);
    EXPECT_EQ(tutorial->opacity(), 1.0);

    model->close(false);
    EXPECT_EQ(shownNamed(root, QStringLiteral("tutorialPage")), nullptr);
    EXPECT_NE(shownNamed(root, QStringLiteral("hubPage")), nullptr);
    EXPECT_TRUE(loader.warnings().isEmpty()) << loader.warningText();
}

TEST_F(TutorialInRoot, AFinishedTutorialGoesStraightToTheHub)
{
    Prefs::standard().setValue(QStringLiteral("onboardingDone"), true);
    model = std::make_unique<Onboarding>(system, timer);
    QQuickItem *root = showRoot();
    ASSERT_NE(root, nullptr);
    signIn();
    EXPECT_EQ(shownNamed(root, QStringLiteral("tutorialPage")), nullptr);
    EXPECT_NE(shownNamed(root, QStringLiteral("hubPage")), nullptr);

    // The settings' replay brings it back.
    model->restart();
    EXPECT_NE(shownNamed(root, QStringLiteral("tutorialPage")), nullptr);
}

TEST_F(TutorialInRoot, TheSharedTutorialIsTheQmlSingleton)
{
    QQmlEngine engine;
    look::prepareEngine(engine);
    QQmlComponent component(&engine);
    component.setData(
        "import QtQuick\nimport Parlio.Onboarding\nQtObject { property var model: Onboarding }\n",
        QUrl(QStringLiteral("file:///singleton.qml")));
    std::unique_ptr<QObject> object(component.create());
    ASSERT_NE(object, nullptr) << component.errorString().toStdString();
    EXPECT_EQ(object->property("model").value<QObject *>(), &Onboarding::shared());
}

// The main window as the application makes it, for a signed-in account whose tutorial runs.
class TutorialInWindow : public TutorialInRoot {
protected:
    void SetUp() override
    {
        TutorialInRoot::SetUp();
        model = std::make_unique<Onboarding>(system, timer);
        signIn();
        Account::install(std::move(account));
        hub::HubWindow::shared().setOnboarding(model.get());
        hub::HubWindow::shared().show();
        window = hub::HubWindow::shared().window();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    }
    // The window and the shared account go while the backend and keyring they use still live.
    void TearDown() override { platform::resets::undoAll(); }

    QQuickItem *root() const { return hub::HubWindow::shared().rootItem(); }

    // What a view asks for, no more than the window's screen holds beside its frame: a view
    // never holds its window larger than the screen.
    QSize onItsScreen(QSize asked) const
    {
        return asked.boundedTo(window->screen()->availableGeometry().size().shrunkBy(window->frameMargins()));
    }

    QQuickWindow *window = nullptr;
};

TEST_F(TutorialInWindow, TutorialMinimumSizeHoldsTheMainWindowWhileItShows)
{
    ASSERT_NE(shownNamed(root(), QStringLiteral("tutorialPage")), nullptr);
    EXPECT_EQ(window->minimumSize(), onItsScreen({900, 720}));

    // The hub asks for less height; the tutorial shown again asks for its own, and a window
    // left at the hub's smallest grows to it.
    model->close(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownNamed(root(), QStringLiteral("hubPage")) != nullptr; }));
    EXPECT_EQ(window->minimumSize(), onItsScreen({900, 680}));
    window->resize(onItsScreen({900, 680}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->size() == onItsScreen({900, 680}); }));
    model->restart();
    ASSERT_NE(shownNamed(root(), QStringLiteral("tutorialPage")), nullptr);
    EXPECT_EQ(window->minimumSize(), onItsScreen({900, 720}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->height() >= 720; })) << window->height();
}

TEST_F(TutorialInRoot, TheClosedTutorialFadesOutOverTheHubTakingNoMoreKeys)
{
    look::Theme::setFrozen(false);
    model = std::make_unique<Onboarding>(system, timer);
    model->go(3);
    QQuickItem *root = showRoot();
    ASSERT_NE(root, nullptr) << loader.warningText();
    signIn();
    ASSERT_TRUE(loader.activate());
    QQuickItem *tutorial = test_support::named(root, QStringLiteral("tutorialPage"));
    ASSERT_NE(tutorial, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return tutorial->opacity() == 1.0; }));

    const QPointer<QQuickItem> leaving = tutorial;
    model->close(true);
    // The hub is there at once, under the tutorial that still shows and fades.
    EXPECT_NE(shownNamed(root, QStringLiteral("hubPage")), nullptr);
    ASSERT_TRUE(leaving);
    EXPECT_TRUE(leaving->isVisible());
    EXPECT_FALSE(leaving->isEnabled());
    EXPECT_TRUE(QTest::qWaitFor([&] { return leaving && leaving->opacity() > 0 && leaving->opacity() < 1; }));
    // Escape while it fades does not skip the tour the tutorial asked for.
    loader.keyClick(Qt::Key_Escape);
    EXPECT_FALSE(Prefs::d().contains(QStringLiteral("sidebarTourDone")));
    // Then it goes.
    EXPECT_TRUE(QTest::qWaitFor([&] { return leaving.isNull(); }));
    EXPECT_NE(shownNamed(root, QStringLiteral("hubPage")), nullptr);
    EXPECT_TRUE(loader.warnings().isEmpty()) << loader.warningText();
}

// The tour's delays on the tutorial's manual time, so one test moves both.
class TourOnTutorialTime final : public tour::TourTimer {
public:
    explicit TourOnTutorialTime(std::shared_ptr<ManualTutorialTimer> timer)
        : timer_(std::move(timer))
    {
    }
    void callAfter(double seconds, QObject *context, std::function<void()> block) override
    {
        timer_->after(seconds, context, std::move(block));
    }

private:
    std::shared_ptr<ManualTutorialTimer> timer_;
};

enum class Closing { Escape, SkipLink, PrimaryButton };

struct ClosingCase {
    const char *name;
    Closing how;
    bool withTour;
};

// The tutorial closed from its page while the hub comes on screen in its place, with the
// application's tour behind the hub and the tutorial's request.
class ClosedTutorial : public TutorialInRoot, public ::testing::WithParamInterface<ClosingCase> {
protected:
    void SetUp() override
    {
        TutorialInRoot::SetUp();
        model = std::make_unique<Onboarding>(system, timer);
        auto owned
            = std::make_unique<tour::SidebarTour>(std::make_unique<TourOnTutorialTime>(timer), nullptr);
        owned->setTutorial(model.get());
        tour = owned.get();
        tour::SidebarTour::installShared(std::move(owned));
        system->tour = [this](double after) { tour->start(after); };
    }

    tour::SidebarTour *tour = nullptr;
};

TEST_P(ClosedTutorial, SkippedTutorialShowsNoTourAndAFinishedOneStartsItOnce)
{
    const ClosingCase c = GetParam();
    model->go(3);
    QQuickItem *root = showRoot();
    ASSERT_NE(root, nullptr) << loader.warningText();
    signIn();
    ASSERT_NE(shownNamed(root, QStringLiteral("tutorialPage")), nullptr);
    ASSERT_TRUE(loader.activate());
    QSignalSpy shown(tour, &tour::SidebarTour::activeChanged);

    switch (c.how) {
    case Closing::Escape:
        loader.keyClick(Qt::Key_Escape);
        break;
    case Closing::SkipLink:
        loader.click(shownNamed(root, QStringLiteral("skipLink")));
        break;
    case Closing::PrimaryButton:
        loader.click(shownNamed(root, QStringLiteral("primary")));
        break;
    }
    ASSERT_FALSE(model->active());
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownNamed(root, QStringLiteral("hubPage")) != nullptr; }));
    loader.settle();

    // The tutorial's own delay, not the hub's.
    timer->advance(0.75);
    EXPECT_EQ(tour->active(), c.withTour);
    timer->advance(5);
    EXPECT_EQ(tour->active(), c.withTour);
    if (c.withTour)
        tour->end();
    EXPECT_EQ(Prefs::d().boolean(QStringLiteral("sidebarTourDone")), true);

    // Later the hub comes on screen again (the window opened anew): still no tour.
    root = showRoot();
    ASSERT_NE(root, nullptr) << loader.warningText();
    ASSERT_NE(shownNamed(root, QStringLiteral("hubPage")), nullptr);
    timer->advance(5);
    EXPECT_FALSE(tour->active());
    // Shown once and then ended by the user, or never shown.
    EXPECT_EQ(shown.count(), c.withTour ? 2 : 0);
}

const ClosingCase kClosings[] = {
    {"Escape", Closing::Escape, false},
    {"SkipLink", Closing::SkipLink, false},
    {"PrimaryButton", Closing::PrimaryButton, true},
};

INSTANTIATE_TEST_SUITE_P(Closings, ClosedTutorial, ::testing::ValuesIn(kClosings));

} // namespace
