// The pill's views drawn offscreen: sizes, margins and bars by phase, a text longer than
// the screen is wide, what clicks, the cancel button and drags call on the model, and the
// pill between two phases (fades, and the content cut at the capsule's end while the width
// eases).
#include "app/model/overlay_model.h"
#include "app/overlay/pill_rules.h"
#include "look/engine_setup.h"
#include "look/theme.h"
#include "support/render/offscreen_render.h"
#include "support/views/item_search.h"

#include <QImage>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <utility>

namespace {

using test_support::allNamed;

class PillViewTest : public ::testing::Test {
protected:
    PillViewTest()
    {
        look::prepareEngine(engine);
        look::Theme::setFrozen(true);
        model.setOnClick([this] { calls.append(QStringLiteral("click")); });
        model.setOnCancel([this] { calls.append(QStringLiteral("cancel")); });
        model.setOnDrag([this](bool ended, QPointF grab) {
            calls.append(ended ? QStringLiteral("drop") : QStringLiteral("move"));
            grabs.append(grab);
        });
    }
    QQuickItem *showView(const OverlayPhase &phase, double level = 0, const QString &badge = {})
    {
        model.setPhase(phase);
        model.setLevel(level);
        model.setBadge(badge);
        QQuickItem *root
            = renderer.load("import QtQuick\nimport Parlio.App\n"
                            "Item { property QtObject pill\n"
                            "  Loader { id: loader; active: pill !== null\n"
                            "    sourceComponent: OverlayView { objectName: 'view'; model: pill } } }");
        EXPECT_TRUE(root) << renderer.errorString().toStdString();
        if (!root)
            return nullptr;
        root->setProperty("pill", QVariant::fromValue<QObject *>(&model));
        renderer.settle();
        QQuickItem *view = allNamed(root, QStringLiteral("view")).value(0);
        if (view) {
            root->setSize({view->implicitWidth(), view->implicitHeight()});
            view->setSize(root->size());
            renderer.settle();
        }
        return view;
    }

    QQuickItem *named(QQuickItem *view, const char *name)
    {
        return allNamed(view, QString::fromLatin1(name)).value(0);
    }

    // The model outlives the views that show it.
    OverlayModel model;
    QStringList calls;
    QList<QPointF> grabs; // the press each drag report names
    QQmlEngine engine;
    test_render::OffscreenRenderer renderer{engine};
};

TEST_F(PillViewTest, LevelBarsFollowTheVoice)
{
    for (const double level : {0.0, 1.0}) {
        QQuickItem *view = showView(OverlayPhase::listening(), level);
        ASSERT_TRUE(view);
        const QList<QQuickItem *> bars = allNamed(view, QStringLiteral("pillBar"));
        ASSERT_EQ(bars.size(), 9);
        for (int i = 0; i < 9; ++i)
            EXPECT_DOUBLE_EQ(bars[i]->height(), PillRules::barHeight(level, i)) << i;
    }
    EXPECT_DOUBLE_EQ(PillRules::barHeight(0, 4), 3);
    EXPECT_DOUBLE_EQ(PillRules::barHeight(1, 3), 18);
    EXPECT_DOUBLE_EQ(PillRules::barHeight(1, 0), 8.25);
}

TEST_F(PillViewTest, ListeningWithoutBadgePutsTheCancelButtonEightPointsAfterTheBars)
{
    QQuickItem *view = showView(OverlayPhase::listening(), 0.5);
    ASSERT_TRUE(view);
    QQuickItem *bars = named(view, "pillBars");
    QQuickItem *cancel = named(view, "pillCancel");
    ASSERT_TRUE(bars && cancel);
    EXPECT_FALSE(named(view, "pillBadge")->isVisible());
    EXPECT_DOUBLE_EQ(cancel->x(), bars->x() + bars->width() + 8);
    EXPECT_DOUBLE_EQ(view->implicitHeight(), 28);
    // The content's width is rounded up to whole points.
    EXPECT_DOUBLE_EQ(view->implicitWidth(), 12 + std::ceil(bars->width() + 8 + 16) + 12);
    // The next view replaces this one, its items with it.
    const double barsWidth = bars->width();

    QQuickItem *withBadge = showView(OverlayPhase::listening(), 0.5, QStringLiteral("Chut"));
    ASSERT_TRUE(withBadge);
    EXPECT_TRUE(named(withBadge, "pillBadge")->isVisible());
    EXPECT_GT(withBadge->implicitWidth(), 12 + barsWidth + 8 + 16 + 12 + 8);
}

TEST_F(PillViewTest, ThinkingMarginsAndTheSlowNotice)
{
    QQuickItem *view = showView(OverlayPhase::thinking());
    ASSERT_TRUE(view);
    QQuickItem *content = named(view, "pillContent");
    EXPECT_TRUE(named(view, "pillDots")->isVisible());
    EXPECT_DOUBLE_EQ(content->x(), 14);
    EXPECT_DOUBLE_EQ(view->implicitWidth(), 14 + std::ceil(content->width()) + 14);

    model.setSlow(true);
    renderer.settle();
    EXPECT_FALSE(named(view, "pillDots")->isVisible());
    QQuickItem *text = named(view, "pillText");
    EXPECT_TRUE(text->isVisible());
    EXPECT_EQ(text->property("text").toString(), QStringLiteral("Réseau lent, ça arrive"));
    EXPECT_DOUBLE_EQ(content->x(), 12);

    // This computer's own model at work: no network to blame.
    model.setPhase(OverlayPhase::thinking(true));
    renderer.settle();
    EXPECT_EQ(text->property("text").toString(), QStringLiteral("Ton ordinateur transcrit, ça arrive"));
}

// The columns of `shot` (scaled by `scale`) holding a cream pixel of the pill's text: the
// first and the last, in points; -1 for none.
std::pair<double, double> creamColumns(const QImage &shot, double scale)
{
    int first = -1;
    int last = -1;
    for (int x = 0; x < shot.width(); ++x) {
        for (int y = 0; y < shot.height(); ++y) {
            const QRgb pixel = shot.pixel(x, y);
            if (qAlpha(pixel) > 200 && qRed(pixel) > 200) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
        }
    }
    return {first < 0 ? -1 : first / scale, last < 0 ? -1 : last / scale};
}

struct ScreenWidthCase {
    double screenWidth;
};

class PillOnANarrowScreen : public PillViewTest, public ::testing::WithParamInterface<ScreenWidthCase> { };

// A failure longer than its screen is wide (the whole advice for a backend address the user
// set, 210 characters) draws a pill no wider than the screen, its text from its first letter
// at the leading margin and cut at its end inside the trailing margin. The pill's own short
// texts are drawn as wide as without a bound, whole.
TEST_P(PillOnANarrowScreen, ALongTextIsCutAtItsEndAndReadFromItsStart)
{
    const double screen = GetParam().screenWidth;
    model.setMaxWidth(screen);
    model.setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    const QString advice = QStringLiteral(
        "Le service local de cet ordinateur ne tourne pas à http://127.0.0.1:8787, l'adresse de "
        "PARLIO_BACKEND_URL : démarre-le à cette adresse, ou quitte Parlio et relance-le avec "
        "./scripts/run.sh sans PARLIO_BACKEND_URL, qui démarre ce service");
    QQuickItem *view = showView(OverlayPhase::error(advice));
    ASSERT_TRUE(view);
    QQuickItem *text = named(view, "pillText");
    ASSERT_TRUE(text);
    ASSERT_GT(text->implicitWidth(), screen) << "the text alone is wider than the screen";
    EXPECT_LE(view->implicitWidth(), screen);
    EXPECT_GT(view->implicitWidth(), screen - 2);
    EXPECT_TRUE(text->property("truncated").toBool());
    const auto [first, last] = creamColumns(renderer.grab(), renderer.scale());
    EXPECT_GE(first, 12);
    EXPECT_LT(first, 12 + 3) << "the first letter is drawn at the leading margin";
    EXPECT_LT(last, view->implicitWidth() - 12) << "the cut end stays inside the trailing margin";
    EXPECT_GT(last, view->implicitWidth() - 12 - 20) << "the text fills the pill up to its cut";

    const QString shortText = QStringLiteral("Fenêtre changée : texte copié, colle-le avec Ctrl+V");
    model.setMaxWidth(std::numeric_limits<double>::infinity());
    QQuickItem *unbounded = showView(OverlayPhase::info(shortText));
    ASSERT_TRUE(unbounded);
    const double natural = unbounded->implicitWidth();
    model.setMaxWidth(screen);
    renderer.settle();
    EXPECT_DOUBLE_EQ(unbounded->implicitWidth(), natural);
    EXPECT_FALSE(named(unbounded, "pillText")->property("truncated").toBool());
}

INSTANTIATE_TEST_SUITE_P(
    Widths, PillOnANarrowScreen, ::testing::Values(ScreenWidthCase{1024}, ScreenWidthCase{1366}));

TEST_F(PillViewTest, MoodsAndFillByPhase)
{
    EXPECT_EQ(PillRules::mood(QStringLiteral("idle")), QStringLiteral("endormi"));
    EXPECT_EQ(PillRules::mood(QStringLiteral("done")), QStringLiteral("fier"));
    EXPECT_EQ(PillRules::mood(QStringLiteral("info")), QStringLiteral("fier"));
    EXPECT_EQ(PillRules::mood(QStringLiteral("error")), QStringLiteral("inquiet"));
    EXPECT_EQ(PillRules::mood(QStringLiteral("listening")), QStringLiteral("content"));
    EXPECT_LT(PillRules::fillOpacity(QStringLiteral("idle")), PillRules::fillOpacity(QStringLiteral("done")));
    // Each dot pulses between 0.3 and 0.9, 0.9 radian behind the previous one.
    EXPECT_NEAR(PillRules::dotOpacity(M_PI / 10, 0), 0.9, 1e-9);
    EXPECT_NEAR(PillRules::dotOpacity((M_PI / 2 + 0.9) / 5, 1), 0.9, 1e-9);

    QQuickItem *idle = showView(OverlayPhase::idle());
    ASSERT_TRUE(idle);
    EXPECT_TRUE(named(idle, "pillNimbo")->isVisible());
    EXPECT_EQ(named(idle, "pillNimbo")->property("mood").toString(), QStringLiteral("endormi"));
}

TEST_F(PillViewTest, CancelClickDoesNotClickThePill)
{
    QQuickItem *view = showView(OverlayPhase::listening(), 0.3);
    ASSERT_TRUE(view);
    renderer.click(named(view, "pillCancel"));
    EXPECT_EQ(calls, QStringList{QStringLiteral("cancel")});
    calls.clear();
    renderer.click(named(view, "pillBars"));
    EXPECT_EQ(calls, QStringList{QStringLiteral("click")});
}

TEST_F(PillViewTest, APressThatMovesThreePointsDragsInsteadOfClicking)
{
    QQuickItem *view = showView(OverlayPhase::idle());
    ASSERT_TRUE(view);
    QQuickWindow *window = view->window();
    const QPoint start = view->mapToScene(QPointF(10, 14)).toPoint();
    QTest::mousePress(window, Qt::LeftButton, {}, start);
    QTest::mouseMove(window, start + QPoint(2, 0));
    QTest::mouseRelease(window, Qt::LeftButton, {}, start + QPoint(2, 0));
    EXPECT_EQ(calls, QStringList{QStringLiteral("click")});
    calls.clear();

    QTest::mousePress(window, Qt::LeftButton, {}, start);
    QTest::mouseMove(window, start + QPoint(4, 0));
    QTest::mouseMove(window, start + QPoint(8, 1));
    QTest::mouseRelease(window, Qt::LeftButton, {}, start + QPoint(8, 1));
    EXPECT_EQ(calls, (QStringList{QStringLiteral("move"), QStringLiteral("move"), QStringLiteral("drop")}));
}

// The drag is reported only once the pointer has gone 3 points, and then names the press
// (where the pill was taken, in the window), not where the pointer has got to: the panel
// counts the drag from there.
TEST_F(PillViewTest, EveryDragReportNamesThePressInTheWindow)
{
    model.setAlignment(Qt::AlignRight | Qt::AlignTop);
    QQuickItem *view = showView(OverlayPhase::idle());
    ASSERT_TRUE(view);
    // Wider than the pill, as during a delayed shrink: the pill sits at the right.
    view->setWidth(view->implicitWidth() + 40);
    renderer.settle();
    QQuickWindow *window = view->window();
    const QPoint press = named(view, "pillBody")->mapToScene(QPointF(6, 9)).toPoint();
    ASSERT_GE(press.x(), 40);
    QTest::mousePress(window, Qt::LeftButton, {}, press);
    QTest::mouseMove(window, press + QPoint(-120, 60));
    QTest::mouseMove(window, press + QPoint(-150, 70));
    QTest::mouseRelease(window, Qt::LeftButton, {}, press + QPoint(-150, 70));
    EXPECT_EQ(calls, (QStringList{QStringLiteral("move"), QStringLiteral("move"), QStringLiteral("drop")}));
    EXPECT_EQ(grabs, (QList<QPointF>{press, press, press}));
}

// Between two phases, as the user sees the pill change.
class PillBetweenPhases : public PillViewTest {
protected:
    PillBetweenPhases() { look::Theme::setFrozen(false); }
    ~PillBetweenPhases() override { look::Theme::setFrozen(true); }

    // Until `atRest` holds, the animations running on the real clock: generously, for a loaded
    // machine.
    bool waitForRest(const std::function<bool()> &atRest)
    {
        return QTest::qWaitFor(
            [&] {
                renderer.settle();
                return atRest();
            },
            10'000);
    }
};

struct FadeCase {
    const char *label;
    OverlayPhase from;
    OverlayPhase to;
    const char *item;
    bool fadingIn;
};

class PillFades : public PillBetweenPhases, public ::testing::WithParamInterface<FadeCase> { };

// The mascot and the level bars fade in and out. The moment the phase changes (before any
// frame of the animations) the one that goes is still drawn whole and the one that comes is
// still transparent; both then ease to where the new phase puts them.
TEST_P(PillFades, TheMascotAndTheLevelBarsFadeInAndOut)
{
    const FadeCase &c = GetParam();
    QQuickItem *view = showView(c.from, 0.5);
    ASSERT_TRUE(view);
    QQuickItem *item = named(view, c.item);
    ASSERT_TRUE(item);
    ASSERT_TRUE(waitForRest([&] { return c.fadingIn ? !item->isVisible() : item->opacity() == 1.0; }));
    ASSERT_EQ(item->isVisible(), !c.fadingIn);

    model.setPhase(c.to);
    renderer.settle();
    if (!c.fadingIn) {
        EXPECT_TRUE(item->isVisible());
    }
    EXPECT_DOUBLE_EQ(item->opacity(), c.fadingIn ? 0.0 : 1.0);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return item->isVisible() == c.fadingIn && item->opacity() == (c.fadingIn ? 1.0 : 0.0); },
        2000));
}

INSTANTIATE_TEST_SUITE_P(Phases, PillFades,
    ::testing::Values(
        FadeCase{"mascot out", OverlayPhase::idle(), OverlayPhase::listening(), "pillNimbo", false},
        FadeCase{"bars in", OverlayPhase::idle(), OverlayPhase::listening(), "pillBars", true},
        FadeCase{"bars out", OverlayPhase::listening(), OverlayPhase::thinking(), "pillBars", false},
        FadeCase{"mascot in", OverlayPhase::thinking(), OverlayPhase::done(), "pillNimbo", true}));

// The moment a long failure replaces the listening pill, its text is already as wide as it
// will be while the pill is still drawn at its old width, widening: the text is cut at the
// capsule's end, no pixel past the pill's current width. Once the width has settled the
// text shows whole.
TEST_F(PillBetweenPhases, WhileThePillWidensItsContentStaysInsideIt)
{
    model.setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    QQuickItem *view = showView(OverlayPhase::listening(), 0.2);
    ASSERT_TRUE(view);
    QQuickItem *root = renderer.item();
    QQuickItem *body = named(view, "pillBody");
    ASSERT_TRUE(root && body);
    root->setSize({700, 28});
    view->setSize(root->size());
    ASSERT_TRUE(waitForRest([&] { return qAbs(body->width() - body->implicitWidth()) < 0.01; }));
    const double narrow = body->width();

    model.setPhase(OverlayPhase::error(QStringLiteral(
        "La transcription a échoué : active « Transcrire sur cet ordinateur » dans les réglages")));
    renderer.settle();
    const double target = body->implicitWidth();
    ASSERT_DOUBLE_EQ(body->width(), narrow) << "the width eases";
    ASSERT_GT(target, narrow + 100);
    QQuickItem *text = named(view, "pillText");
    ASSERT_GT(text->mapToItem(body, QPointF(text->width(), 0)).x(), narrow + 100)
        << "the text is wider than the pill";

    const double scale = renderer.scale();
    // The columns of `shot` right of `from` (in points) that hold a drawn pixel.
    const auto drawnPast = [&](const QImage &shot, double from) {
        int count = 0;
        for (int x = int(std::ceil(from * scale)); x < shot.width(); ++x) {
            for (int y = 0; y < shot.height(); ++y) {
                if (qAlpha(shot.pixel(x, y)) > 0) {
                    ++count;
                    break;
                }
            }
        }
        return count;
    };
    const QRectF drawn = body->mapRectToItem(root, QRectF(0, 0, body->width(), body->height()));
    EXPECT_EQ(drawnPast(renderer.grab(), drawn.right()), 0);

    EXPECT_TRUE(waitForRest([&] { return qAbs(body->width() - target) < 0.25; }));
    EXPECT_NEAR(body->width(), target, 0.5); // the spring rests within a quarter point
    const QImage settled = renderer.grab();
    EXPECT_EQ(drawnPast(settled, target + 0.5), 0);
    // The whole text is drawn: cream pixels reach into the pill's last 12-point margin's edge.
    int lastCream = -1;
    for (int x = 0; x < settled.width(); ++x) {
        for (int y = 0; y < settled.height(); ++y) {
            const QRgb pixel = settled.pixel(x, y);
            if (qAlpha(pixel) > 200 && qRed(pixel) > 200)
                lastCream = x;
        }
    }
    EXPECT_GT(lastCream / scale, target - 12 - 8);
}

} // namespace
