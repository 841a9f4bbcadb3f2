// The pill's views drawn offscreen: sizes, margins and bars by phase, and what clicks,
// the cancel button and drags call on the model.
#include "app/model/overlay_model.h"
#include "app/overlay/pill_rules.h"
#include "look/engine_setup.h"
#include "look/theme.h"
#include "support/render/offscreen_render.h"
#include "support/views/item_search.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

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
        model.setOnDrag(
            [this](bool ended) { calls.append(ended ? QStringLiteral("drop") : QStringLiteral("move")); });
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

} // namespace
