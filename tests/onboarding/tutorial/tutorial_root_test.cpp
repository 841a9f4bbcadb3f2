#include "look/engine_setup.h"
#include "look/theme.h"
#include "onboarding/onboarding.h"
#include "store/defaults.h"
#include "store/prefs.h"

#include "gate_fixture.h"
#include "support/views/item_search.h"
#include "support/views/view_loader.h"
#include "tutorial_doubles.h"

#include <QQmlComponent>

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

} // namespace
