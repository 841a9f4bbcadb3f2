/*
 * Loads the real OnboardingView around an Onboarding model that runs on a fake system and a manual
 * timer, then drives the model and checks what the view shows. The fixture freezes the theme and
 * the Animated clock so every state is drawn at once. It builds the model with an authorised
 * microphone and trust. Items are found by object name among the visible ones, and expected texts
 * come from the same tutorial functions the view uses. Tests cover step layout and drawing,
 * permission requests, the practice field's text, scrolling and hint placement, the pill button,
 * keyboard shortcuts, screen-reader announcements and the mascot's clock.
 */
#include "look/screen_reader_notice.h"
#include "look/theme.h"
#include "onboarding/onboarding.h"
#include "onboarding/tutorial_animated.h"
#include "onboarding/tutorial_texts.h"
#include "store/defaults.h"
#include "store/prefs.h"

#include "support/views/item_search.h"
#include "support/views/view_loader.h"
#include "tutorial_doubles.h"

#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <string>

using Mic = onboarding::MicStatus;
using test_support::shownNamed;
using tutorial_test::FakeTutorialSystem;
using tutorial_test::ManualTutorialTimer;

namespace {

using test_support::showsText;

class TutorialView : public ::testing::Test {
protected:
    // The frozen state is global and static, so SetUp sets it again before every test, including
    // after a test that unfreezes it.
    void SetUp() override
    {
        // Still pictures and no transitions: each state is drawn at once.
        look::Theme::setFrozen(true);
        Animated::setFrozenAt(5.2);
        // The fake's permissions are set before the model is built from it. A test that wants
        // other values changes them and builds a new model.
        system->mic = Mic::Authorised;
        system->trust = true;
        model = std::make_unique<Onboarding>(system, timer);
    }

    QQuickItem *show()
    {
        // The model goes in as the view's "onboarding" initial property; the view gets a raw
        // pointer, and the fixture keeps ownership.
        return loader.load(QStringLiteral("OnboardingView"),
            {{QStringLiteral("onboarding"), QVariant::fromValue(model.get())}}, {1060, 760});
    }

    // The page of the step shown now.
    QQuickItem *page(QQuickItem *view)
    {
        // The page's object name carries the current step index: step 2 looks for "stepPage2".
        return shownNamed(view, QStringLiteral("stepPage%1").arg(model->step()));
    }

    // The fake system and timer are shared with the model, so a test can still reach them after
    // handing them over.
    std::shared_ptr<FakeTutorialSystem> system = std::make_shared<FakeTutorialSystem>();
    std::shared_ptr<ManualTutorialTimer> timer = std::make_shared<ManualTutorialTimer>();
    std::unique_ptr<Onboarding> model;
    // Declared last, so the loader and its view are destroyed before the model the view points to.
    test_support::ViewLoader loader{{QStringLiteral("Parlio.Onboarding")}};
};

struct StepCase {
    int step;
    const char *primary;
    // The QML type of the step's picture.
    const char *scene;
};

// How much of `area` (scene coordinates) differs from the page's background: an empty or
// collapsed picture leaves it all background.
double drawnShare(const QImage &image, const QRectF &area, QColor background)
{
    // The area is rounded out to whole pixels and clipped to the image. An area fully outside the
    // image counts as nothing drawn.
    const QRect box = area.toAlignedRect().intersected(image.rect());
    if (box.isEmpty())
        return 0;
    int drawn = 0;
    // The loops include the bottom and right edges because QRect's bottom and right are the last
    // pixel rows inside the box.
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // A pixel counts as drawn when its summed RGB distance from the background is above
            // 24. A pixel off by 10, 10 and 5 (25) counts; one off by 8, 8 and 8 (24) does not.
            if (std::abs(pixel.red() - background.red()) + std::abs(pixel.green() - background.green())
                    + std::abs(pixel.blue() - background.blue())
                > 24)
                ++drawn;
        }
    }
    // The result is a share from 0 to 1 of the box's pixels.
    return double(drawn) / (box.width() * box.height());
}

class TutorialViewSteps : public TutorialView, public ::testing::WithParamInterface<StepCase> { };

// Each step must show its own title and help on its page and its default button somewhere in the
// view. The back link appears only after step 0.
TEST_P(TutorialViewSteps, EachStepLoadsAndDrawsItsTexts)
{
    model->go(GetParam().step);
    QQuickItem *view = show();
    ASSERT_NE(view, nullptr) << loader.warningText();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&loader.window()));
    QQuickItem *shown = page(view);
    ASSERT_NE(shown, nullptr);
    const QString key = tutorial::keyLabel();
    EXPECT_TRUE(showsText(shown, tutorial::title(GetParam().step, std::nullopt)));
    EXPECT_TRUE(showsText(shown, tutorial::help(GetParam().step, key)));
    EXPECT_TRUE(showsText(view, QString::fromUtf8(GetParam().primary)));
    EXPECT_EQ(shownNamed(view, QStringLiteral("backLink")) != nullptr, GetParam().step > 0);
    const QImage image = loader.window().grabWindow();
    ASSERT_FALSE(image.isNull());

    // The step's picture stands above the title in its 150-point slot, and is drawn.
    QQuickItem *scene = shownNamed(shown, QStringLiteral("stepScene"));
    ASSERT_NE(scene, nullptr);
    // A QML-defined type's class name begins with the type name and then carries a generated
    // suffix, so the type is matched by prefix.
    EXPECT_TRUE(
        QString::fromLatin1(scene->metaObject()->className()).startsWith(QLatin1String(GetParam().scene)))
        << scene->metaObject()->className();
    // Width above 100 and height from 60 to 150 catch a collapsed scene as well as one that
    // overflows its slot.
    const QRectF sceneBox = scene->mapRectToScene(QRectF(0, 0, scene->width(), scene->height()));
    EXPECT_GT(sceneBox.width(), 100);
    EXPECT_GT(sceneBox.height(), 60);
    EXPECT_LE(sceneBox.height(), 150);
    QQuickItem *title = shownNamed(shown, QStringLiteral("title"));
    ASSERT_NE(title, nullptr);
    // The title's top must not rise above the scene's bottom.
    EXPECT_GE(title->mapToScene(QPointF(0, 0)).y(), sceneBox.bottom());
    // The view's color property is taken as the page background; more than 5% of the scene's
    // pixels must differ from it.
    EXPECT_GT(drawnShare(image, sceneBox, view->property("color").value<QColor>()), 0.05);
    EXPECT_TRUE(loader.warnings().isEmpty()) << loader.warningText();
    // The page starts the permission poll when it appears.
    EXPECT_TRUE(model->polling());
}

// Each row names the step, its default button's title and the QML type of its picture.
INSTANTIATE_TEST_SUITE_P(Steps, TutorialViewSteps,
    ::testing::Values(StepCase{0, "Continuer", "LivelyNimbo"}, StepCase{1, "Continuer", "HoldScene"},
        StepCase{2, "Continuer", "HandsFreeScene"}, StepCase{3, "C'est parti", "CommandScene"}));

TEST_F(TutorialView, TheFirstStepShowsThePermissionsAndTheNextRequest)
{
    // A trusted microphone but no trust: the default button asks for the missing setting, and the
    // microphone row reads as allowed.
    system->mic = Mic::Authorised;
    system->trust = false;
    model = std::make_unique<Onboarding>(system, timer);
    QQuickItem *view = show();
    ASSERT_NE(view, nullptr) << loader.warningText();
    EXPECT_TRUE(showsText(view, QStringLiteral("Ouvrir le réglage")));
    EXPECT_TRUE(showsText(view, QStringLiteral("Autorisé")));
    EXPECT_EQ(shownNamed(view, QStringLiteral("switchHint")), nullptr);
    // The switch hint appears only once the next access has been asked for.
    model->askNextAccess();
    EXPECT_NE(shownNamed(view, QStringLiteral("switchHint")), nullptr);
    EXPECT_TRUE(loader.warnings().isEmpty()) << loader.warningText();
}

TEST_F(TutorialView, AStepChangeReplacesThePage)
{
    QQuickItem *view = show();
    ASSERT_NE(view, nullptr) << loader.warningText();
    // The old page may linger for a moment after the step changes. The wait runs the event loop
    // until page 0 is gone, then looks up step 1's page.
    model->next();
    EXPECT_TRUE(QTest::qWaitFor([&] { return shownNamed(view, QStringLiteral("stepPage0")) == nullptr; }));
    QQuickItem *shown = page(view);
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(showsText(shown, QStringLiteral("Garde, parle, lâche")));
}

TEST_F(TutorialView, ThePracticeFieldAndItsStatusFollowTheModel)
{
    model->go(1);
    QQuickItem *view = show();
    ASSERT_NE(view, nullptr) << loader.warningText();
    QQuickItem *field = shownNamed(view, QStringLiteral("practiceField"));
    ASSERT_NE(field, nullptr);
    EXPECT_NE(shownNamed(view, QStringLiteral("placeholder")), nullptr);
    EXPECT_TRUE(showsText(view, QStringLiteral("C'est un vrai essai : ce que tu dis s'écrit dans la case.")));

    // Typed by hand: the model gets the text and the practice is achieved.
    field->setProperty("text", QStringLiteral("Bonjour Nimbo"));
    EXPECT_EQ(model->practiceText(), QStringLiteral("Bonjour Nimbo"));
    EXPECT_EQ(model->practice(), Onboarding::Practice::Done);
    EXPECT_TRUE(showsText(view, QStringLiteral("Bravo, c'est toi qui as écrit ça, avec ta voix.")));
    EXPECT_EQ(shownNamed(view, QStringLiteral("placeholder")), nullptr);
    QQuickItem *border = shownNamed(view, QStringLiteral("practiceBorder"));
    ASSERT_NE(border, nullptr);
    // The border is a grouped object, so its width is read through the QObject held in "border"; 2
    // matches practiceBorder for Done.
    EXPECT_EQ(border->property("border").value<QObject *>()->property("width").toInt(), 2);
}

// A long take fills the field up to a few lines, then the field scrolls to its end: the
// status line and "Continuer" stay on screen under it.
TEST_F(TutorialView, ALongTranscriptScrollsInsideTheFieldInsteadOfGrowingPastTheWindow)
{
    model->go(1);
    QQuickItem *view = show();
    ASSERT_NE(view, nullptr) << loader.warningText();
    QQuickItem *box = shownNamed(view, QStringLiteral("practiceBox"));
    ASSERT_NE(box, nullptr);
    const qreal empty = box->height();

    QStringList sentences;
    // Forty numbered sentences are far more than the field can show at once.
    for (int i = 0; i < 40; ++i)
        sentences << QStringLiteral("Bonjour Nimbo, voici une longue phrase dictée numéro %1.").arg(i);
    model->setPracticeText(sentences.join(u' '));
    QQuickItem *scroller = shownNamed(view, QStringLiteral("practiceScroller"));
    ASSERT_NE(scroller, nullptr);
    // A contentY above zero means the scroller has moved toward the end of the text rather than
    // staying at its top.
    ASSERT_TRUE(QTest::qWaitFor([&] { return scroller->property("contentY").toReal() > 0; }))
        << "the field shows the end of the text";
    EXPECT_GT(box->height(), empty);
    // The box grows with the text but stops at 150, and the content is more than three times the
    // visible height, so the rest scrolls.
    EXPECT_LE(box->height(), 150);
    EXPECT_GT(scroller->property("contentHeight").toReal(), scroller->height() * 3);

    QQuickItem *status = shownNamed(view, QStringLiteral("practiceStatus"));
    QQuickItem *primary = shownNamed(view, QStringLiteral("primary"));
    ASSERT_NE(status, nullptr);
    ASSERT_NE(primary, nullptr);
    const QRectF boxArea = box->mapRectToScene(QRectF(0, 0, box->width(), box->height()));
    const QRectF statusArea = status->mapRectToScene(QRectF(0, 0, status->width(), status->height()));
    const QRectF primaryArea = primary->mapRectToScene(QRectF(0, 0, primary->width(), primary->height()));
    // Box, status and default button must stack in that order without overlap, and the button must
    // stay within the window.
    EXPECT_LE(boxArea.bottom(), statusArea.top());
    EXPECT_LE(statusArea.bottom(), primaryArea.top()) << "the text runs under Continuer";
    EXPECT_LE(primaryArea.bottom(), view->height());
}

// The hint of the empty practice field, on as many lines as it wraps over in the field's width,
// is shown whole, inside the field's border, with as much room under it as above it, at both
// window sizes of the tutorial and whatever the status line says. The first words dictated do not
// shrink the field, so nothing under it jumps.
struct PracticeHintCase {
    const char *name;
    QSize window;
    const char *failure;
};

// Lets gtest print a row by its name alone when a row fails.
void PrintTo(const PracticeHintCase &row, std::ostream *os)
{
    *os << row.name;
}

class PracticeHint : public TutorialView, public ::testing::WithParamInterface<PracticeHintCase> { };

TEST_P(PracticeHint, TheHintLiesWholeInsideTheFieldsBorder)
{
    model->go(1);
    // The wide row's failure is empty, so no failure is reported. The small row is loaded after a
    // failure, so the status line holds that longer text.
    if (*GetParam().failure)
        model->dictationFailed(QString::fromUtf8(GetParam().failure));
    QQuickItem *view = loader.load(QStringLiteral("OnboardingView"),
        {{QStringLiteral("onboarding"), QVariant::fromValue(model.get())}}, GetParam().window);
    ASSERT_NE(view, nullptr) << loader.warningText();
    QQuickItem *hint = shownNamed(view, QStringLiteral("placeholder"));
    QQuickItem *border = shownNamed(view, QStringLiteral("practiceBorder"));
    QQuickItem *box = shownNamed(view, QStringLiteral("practiceBox"));
    ASSERT_NE(hint, nullptr);
    ASSERT_NE(border, nullptr);
    ASSERT_NE(box, nullptr);
    // The hint must be whole: the same text as tutorial::placeholder, not truncated, and with no
    // eliding.
    EXPECT_EQ(hint->property("text").toString(), tutorial::placeholder(tutorial::keyLabel()));
    EXPECT_FALSE(hint->property("truncated").toBool());
    EXPECT_EQ(hint->property("elide").toInt(), int(Qt::ElideNone));

    // The border's own width is taken off each side, so "inside" is the area within the drawn
    // line.
    const qreal lineWidth = border->property("border").value<QObject *>()->property("width").toReal();
    const QRectF inside = border->mapRectToScene(QRectF(0, 0, border->width(), border->height()))
                              .adjusted(lineWidth, lineWidth, -lineWidth, -lineWidth);
    const QRectF lines = hint->mapRectToScene(
        QRectF(0, 0, hint->property("contentWidth").toReal(), hint->property("contentHeight").toReal()));
    EXPECT_LE(lines.width(), hint->width());
    EXPECT_TRUE(inside.contains(lines)) << "the hint's lines lie on or past the field's border";
    // The space under the hint's lines must be at least the space above them.
    EXPECT_GE(inside.bottom() - lines.bottom(), lines.top() - inside.top())
        << "the hint is crowded against the bottom";

    // The height is read with the field empty. It must not change once the first word arrives and
    // the hint disappears.
    const qreal empty = box->height();
    model->setPracticeText(QStringLiteral("Bonjour"));
    ASSERT_TRUE(loader.settle());
    EXPECT_EQ(shownNamed(view, QStringLiteral("placeholder")), nullptr);
    EXPECT_EQ(box->height(), empty);
    EXPECT_TRUE(loader.warnings().isEmpty()) << loader.warningText();
}

INSTANTIATE_TEST_SUITE_P(Windows, PracticeHint,
    ::testing::Values(PracticeHintCase{"Wide", {1060, 760}, ""},
        PracticeHintCase{"SmallestAfterAFailure", {900, 720},
            "Il me manque l'accès pour écrire dans tes apps. Reviens au premier écran pour l'allumer."}),
    [](const ::testing::TestParamInfo<PracticeHintCase> &info) { return std::string(info.param.name); });

TEST_F(TutorialView, AFailureIsShownVerbatim)
{
    model->go(1);
    QQuickItem *view = show();
    ASSERT_NE(view, nullptr) << loader.warningText();
    const QString message = QStringLiteral("Le service <b>ne répond pas</b> (%1)");
    // The Text's text must equal the message as given, with its tags and "%1" unchanged.
    model->dictationFailed(message);
    EXPECT_TRUE(showsText(view, message));
}

TEST_F(TutorialView, ThePillButtonShowsThePillAndGivesWayToTheHint)
{
    // The preference is set before the model is built, so the step starts with the pill hidden and
    // the button shown.
    Prefs::d().setValue(QStringLiteral("showPill"), false);
    model = std::make_unique<Onboarding>(system, timer);
    model->go(2);
    QQuickItem *view = show();
    ASSERT_NE(view, nullptr) << loader.warningText();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&loader.window()));
    QQuickItem *button = shownNamed(view, QStringLiteral("showPillButton"));
    ASSERT_NE(button, nullptr);
    // One click shows the pill, stores the preference and leaves a "pillChanged" request on the
    // fake. The button then gives way to the hint.
    loader.click(button);
    EXPECT_TRUE(model->pillShown());
    EXPECT_EQ(Prefs::d().boolean(QStringLiteral("showPill")), true);
    EXPECT_TRUE(system->requests.contains(QStringLiteral("pillChanged")));
    EXPECT_EQ(shownNamed(view, QStringLiteral("showPillButton")), nullptr);
    EXPECT_NE(shownNamed(view, QStringLiteral("pillHint")), nullptr);
}

TEST_F(TutorialView, EscapeSkipsAndReturnPressesTheDefaultButton)
{
    model->go(2);
    QQuickItem *view = show();
    ASSERT_NE(view, nullptr) << loader.warningText();
    // The window must be active for key clicks to reach the view.
    ASSERT_TRUE(loader.activate());
    // Return presses step 2's default button, which moves on to step 3. Escape then ends the
    // tutorial and marks the sidebar tour as done.
    loader.keyClick(Qt::Key_Return);
    EXPECT_EQ(model->step(), 3);
    loader.keyClick(Qt::Key_Escape);
    EXPECT_FALSE(model->active());
    EXPECT_EQ(Prefs::d().boolean(QStringLiteral("sidebarTourDone")), true);
}

TEST_F(TutorialView, EachNewStepIsAnnouncedToTheScreenReader)
{
    QQuickItem *view = show();
    ASSERT_NE(view, nullptr) << loader.warningText();
    ASSERT_TRUE(loader.activate());
    auto *notice = qobject_cast<ScreenReaderNotice *>(shownNamed(view, QStringLiteral("stepNotice")));
    ASSERT_NE(notice, nullptr);
    // Every sentence said, as the notice's own text when it is said (a repeated sentence
    // is said, and counted, again).
    QStringList said;
    // Connected after loading, so only the changes that follow are recorded.
    QObject::connect(
        notice, &ScreenReaderNotice::textChanged, notice, [&said, notice] { said.append(notice->text()); });
    model->next();
    // Going forward and then back gives exactly two announcements, in that order. The first must
    // also read as the written-out step 1 sentence.
    model->go(0);
    const QString key = tutorial::keyLabel();
    EXPECT_EQ(said,
        QStringList(
            {tutorial::announcement(1, std::nullopt, key), tutorial::announcement(0, std::nullopt, key)}));
    EXPECT_EQ(said.value(0),
        QStringLiteral(
            "Garde, parle, lâche. Garde %1, parle, puis lâche : le texte s'écrit là où est ton curseur.")
            .arg(key));
}

TEST_F(TutorialView, TheMascotMovesOnlyWhenPicturesAreNotFrozen)
{
    QQuickItem *view = show();
    ASSERT_NE(view, nullptr) << loader.warningText();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&loader.window()));
    QQuickItem *body = shownNamed(view, QStringLiteral("body"));
    ASSERT_NE(body, nullptr);
    // The mascot's clock is the Animated parent of the item named "body".
    auto *clock = qobject_cast<Animated *>(body->parentItem());
    ASSERT_NE(clock, nullptr);
    // While frozen, the clock stays at the frozen time and does not tick. Clearing the frozen time
    // starts it ticking.
    EXPECT_EQ(clock->time(), 5.2);
    EXPECT_FALSE(clock->ticking());
    Animated::setFrozenAt(std::nullopt);
    EXPECT_TRUE(clock->ticking());
}

} // namespace
