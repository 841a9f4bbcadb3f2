#include "look/motion.h"
#include "look/theme.h"
#include "pages/sidebar_tour.h"
#include "pages/tour_anchor.h"
#include "platform/animation_clock.h"

#include "fakes/fake_desktop_motion.h"
#include "support/views/item_search.h"
#include "support/views/view_loader.h"

#include <QTest>

#include <gtest/gtest.h>

using test_support::named;
using test_support::showsText;
using test_support::ViewLoader;
using tour::SidebarTour;
using tour::TourAnchors;

namespace {

// A sidebar of nine marked rows 30 high from y = 40 (the account row at the foot) under the
// overlay; each row counts the clicks it receives, and so does the page area at the right.
// Like the hub's rows, each shows a tooltip while the pointer rests on it ("Infobulle history").
const QByteArray kHub = R"(
import QtQuick
import QtQuick.Controls
import Parlio.Pages
Item {
    id: root
    property var tour: null
    property bool secondHome: false
    property int pageClicks: 0
    Item {
        id: content
        objectName: "content"
        anchors.fill: parent
        MouseArea {
            x: 200; width: parent.width - 200; height: parent.height
            onClicked: root.pageClicks++
        }
        Column {
            y: 40
            Repeater {
                model: ["home", "history", "notebook", "meetings", "command", "snippets", "style", "dictionary"]
                Rectangle {
                    required property string modelData
                    property int clicks: 0
                    objectName: "row_" + modelData
                    width: 180; height: 30
                    TourAnchor.target: modelData
                    MouseArea {
                        id: area
                        anchors.fill: parent
                        hoverEnabled: true
                        onClicked: parent.clicks++
                    }
                    ToolTip.text: "Infobulle " + modelData
                    ToolTip.visible: area.containsMouse
                    ToolTip.delay: 100
                }
            }
        }
        Rectangle {
            objectName: "account"
            x: 10; y: 640; width: 160; height: 34
            TourAnchor.target: "settings"
        }
        Rectangle {
            objectName: "otherHome"
            visible: root.secondHome
            x: 20; y: 500; width: 100; height: 20
            TourAnchor.target: "tab:home"
        }
    }
    TourOverlay {
        objectName: "overlay"
        anchors.fill: parent
        tour: root.tour
        anchorScope: content
    }
}
)";

class TourOverlayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The reduced-motion test unfreezes the theme. The still-frame arrow checks elsewhere
        // expect t = 0, so they depend on the theme staying frozen here.
        look::Theme::setFrozen(true);
        // The root fills a 900 × 700 window, so the overlay's bottom edge is at 700; LastStep
        // relies on this.
        root = scene.loadQml(kHub, {}, QSize(900, 700));
        ASSERT_NE(root, nullptr) << scene.warningText();
        overlay = named(root, QStringLiteral("overlay"));
        ASSERT_NE(overlay, nullptr);
    }

    void show(SidebarTour *tour)
    {
        // The value is wrapped as a plain QObject pointer so the QML var property receives an
        // object.
        root->setProperty("tour", QVariant::fromValue(static_cast<QObject *>(tour)));
        scene.settle();
    }

    QRectF itemRect(const QString &name) const
    {
        QQuickItem *item = named(root, name);
        // The item's own rectangle is mapped into overlay coordinates, the frame the overlay's
        // hole property is expressed in.
        return item->mapRectToItem(overlay, QRectF(0, 0, item->width(), item->height()));
    }

    ViewLoader scene;
    QQuickItem *root = nullptr;
    QQuickItem *overlay = nullptr;
};

TEST_F(TourOverlayTest, DrawsNothingWithoutAnActiveTour)
{
    // Before show() runs, the tour property is still null.
    EXPECT_FALSE(overlay->isVisible());
    // An inactive preview is a real tour object that must still leave the overlay hidden and raise
    // no QML warnings.
    auto idle = SidebarTour::inactivePreview();
    show(idle.get());
    EXPECT_FALSE(overlay->isVisible());
    EXPECT_TRUE(scene.warnings().isEmpty()) << scene.warningText();
}

TEST_F(TourOverlayTest, FirstStepRingsTheHomeRowWithItsBubble)
{
    auto tour = SidebarTour::previewAt(0);
    show(tour.get());
    ASSERT_TRUE(overlay->isVisible());
    const QRectF hole = overlay->property("hole").toRectF();
    // This is the same growth as TourGeometry::hole: 4 sideways and 3 up and down.
    EXPECT_EQ(hole, itemRect(QStringLiteral("row_home")).adjusted(-4, -3, 4, 3));
    QQuickItem *ring = named(overlay, QStringLiteral("ring"));
    EXPECT_EQ(QRectF(ring->x(), ring->y(), ring->width(), ring->height()), hole);

    QQuickItem *bubble = named(overlay, QStringLiteral("bubble"));
    EXPECT_DOUBLE_EQ(bubble->x(), hole.right() + 52);
    EXPECT_DOUBLE_EQ(bubble->width(), 320);
    // Close to the top: kept 16 from it.
    EXPECT_DOUBLE_EQ(bubble->y(), 16);
    // The overlay publishes the drawn bubble's height, and it places the bubble from that value.
    EXPECT_DOUBLE_EQ(overlay->property("bubbleHeight").toDouble(), bubble->height());
    EXPECT_TRUE(showsText(bubble, QStringLiteral("Accueil")));
    // The counter is one-based: index 0 of nine steps reads "1 sur 9".
    EXPECT_TRUE(showsText(bubble, QStringLiteral("1 sur 9")));
    EXPECT_TRUE(showsText(bubble, QStringLiteral("Passer")));
    EXPECT_TRUE(showsText(bubble, QStringLiteral("Suivant")));

    QQuickItem *arrow = named(overlay, QStringLiteral("arrow"));
    EXPECT_DOUBLE_EQ(arrow->x(), hole.right() + 17); // still frames: t = 0
    // With t at 0, y is the hole's middle minus 10, as in TourGeometry::arrowOrigin.
    EXPECT_DOUBLE_EQ(arrow->y(), hole.center().y() - 10);
    EXPECT_TRUE(scene.warnings().isEmpty()) << scene.warningText();
}

TEST_F(TourOverlayTest, TheArrowStandsStillWhenTheDesktopReducesMotion)
{
    // Unfreezing lets the clock drive t, so only the desktop's reduced-motion answer (true here)
    // can hold the arrow still.
    look::Theme::setFrozen(false);
    auto desktop = std::make_unique<fakes::FakeDesktopMotion>(true);
    fakes::FakeDesktopMotion *motion = desktop.get();
    look::Motion::installDesktop(std::move(desktop));
    auto tour = SidebarTour::previewAt(0);
    show(tour.get());
    // An observation window, not a wait for something: a moving arrow would have had several
    // 16 ms frames to move in it.
    QTest::qWait(60);
    const QRectF hole = overlay->property("hole").toRectF();
    QQuickItem *arrow = named(overlay, QStringLiteral("arrow"));
    EXPECT_DOUBLE_EQ(arrow->x(), hole.right() + 17);
    // The overlay's time reading stays at 0, not just the arrow's position.
    EXPECT_DOUBLE_EQ(overlay->property("t").toDouble(), 0);

    // Motion allowed again: the arrow follows the moving pictures' clock.
    platform::AnimationClock::pin(12.5);
    // Turning reduced motion off at run time must be enough to restart the arrow, with no new
    // tour.
    motion->set(false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return overlay->property("t").toDouble() == 12.5; }))
        << overlay->property("t").toDouble();
    platform::AnimationClock::pin(std::nullopt);
}

TEST_F(TourOverlayTest, LastStepPointsAtTheAccountRowWithoutPass)
{
    // Index 8 is the last of the nine steps, and its anchor is the account item marked "settings".
    auto tour = SidebarTour::previewAt(8);
    show(tour.get());
    ASSERT_TRUE(overlay->isVisible());
    EXPECT_EQ(
        overlay->property("hole").toRectF(), itemRect(QStringLiteral("account")).adjusted(-4, -3, 4, 3));
    QQuickItem *bubble = named(overlay, QStringLiteral("bubble"));
    EXPECT_TRUE(showsText(bubble, QStringLiteral("9 sur 9")));
    EXPECT_TRUE(showsText(bubble, QStringLiteral("Terminer")));
    EXPECT_FALSE(showsText(bubble, QStringLiteral("Passer")));
    // On the last step the mascot in the bubble is expected to show the mood "fier".
    EXPECT_EQ(named(bubble, QStringLiteral("mascot"))->property("mood").toString(), QStringLiteral("fier"));
    // Low on the window: the bubble's bottom stays 16 above the edge.
    EXPECT_DOUBLE_EQ(bubble->y() + bubble->height(), 700 - 16);
}

TEST_F(TourOverlayTest, FollowsTheStepAndTheLaterOfTwoMarks)
{
    auto tour = SidebarTour::previewAt(0);
    show(tour.get());
    // next() moves to index 1, the history row; the overlay must follow without show() being
    // called again.
    tour->next();
    scene.settle();
    EXPECT_EQ(
        overlay->property("hole").toRectF(), itemRect(QStringLiteral("row_history")).adjusted(-4, -3, 4, 3));

    // Once secondHome is shown, two items mark the home step: row_home with "home" and otherHome
    // with "tab:home". The hole is expected on the later one, otherHome.
    auto home = SidebarTour::previewAt(0);
    show(home.get());
    root->setProperty("secondHome", true);
    scene.settle();
    EXPECT_EQ(
        overlay->property("hole").toRectF(), itemRect(QStringLiteral("otherHome")).adjusted(-4, -3, 4, 3));
}

TEST_F(TourOverlayTest, TargetWithoutAnAnchorDrawsNothingAndKeysDoNothing)
{
    auto tour = SidebarTour::previewAt(2);
    // With the notebook row hidden, step 2 has no anchor that can be seen. The overlay stays
    // hidden and Return must not advance the index.
    named(root, QStringLiteral("row_notebook"))->setVisible(false);
    show(tour.get());
    EXPECT_FALSE(overlay->isVisible());
    scene.keyClick(Qt::Key_Return);
    EXPECT_EQ(tour->index(), 2);
}

TEST_F(TourOverlayTest, ClicksReachTheHoleButNotTheDarkPart)
{
    auto tour = SidebarTour::previewAt(1);
    show(tour.get());
    QQuickItem *history = named(root, QStringLiteral("row_history"));
    // (90, 15) is the middle of a 180 × 30 row, well inside the grown hole.
    scene.clickAt(history->mapToScene(QPointF(90, 15)));
    EXPECT_EQ(history->property("clicks").toInt(), 1);
    // (800, 650) lies over the page's MouseArea (x ≥ 200) but outside the hole, so the scrim takes
    // the click.
    scene.clickAt(QPointF(800, 650));
    EXPECT_EQ(root->property("pageClicks").toInt(), 0);

    // Without the tour the page takes the click.
    root->setProperty("tour", QVariant::fromValue<QObject *>(nullptr));
    scene.clickAt(QPointF(800, 650));
    EXPECT_EQ(root->property("pageClicks").toInt(), 1);
}

// The pointer resting on a darkened row gets no tooltip or hover from it; inside the hole
// the highlighted row shows its own, as it does without the tour.
TEST_F(TourOverlayTest, HoverReachesTheHoleButNotTheDarkPart)
{
    // Tooltips open as popups outside root, so the search covers the window's whole content item.
    QQuickItem *window = scene.window().contentItem();
    const auto tooltip = [&](const char *row) {
        return showsText(window, QStringLiteral("Infobulle ") + QString::fromLatin1(row));
    };
    const auto rest = [&](const char *row) {
        QQuickItem *item = named(root, QStringLiteral("row_") + QString::fromLatin1(row));
        QTest::mouseMove(&scene.window(), item->mapToScene(QPointF(90, 15)).toPoint());
    };
    auto tour = SidebarTour::previewAt(1);
    show(tour.get());

    rest("dictionary");
    // An observation window, not a wait for something: four times the tooltip's delay.
    QTest::qWait(400);
    EXPECT_FALSE(tooltip("dictionary")) << "the scrim lets the hover through";

    rest("history");
    // The history row sits in the hole, so its tooltip must show within 2 s.
    EXPECT_TRUE(QTest::qWaitFor([&] { return tooltip("history"); }, 2000));

    // Without the tour the dark row's tooltip shows again.
    root->setProperty("tour", QVariant::fromValue<QObject *>(nullptr));
    scene.settle();
    rest("dictionary");
    EXPECT_TRUE(QTest::qWaitFor([&] { return tooltip("dictionary"); }, 2000));
    EXPECT_TRUE(scene.warnings().isEmpty()) << scene.warningText();
}

TEST_F(TourOverlayTest, ReturnGoesOnAndEscapeEndsOnTheSharedTour)
{
    // A working tour with no hub navigation, started at once.
    class Immediate final : public tour::TourTimer {
    public:
        void callAfter(double, QObject *, std::function<void()> block) override { block(); }
    };
    // The Immediate timer runs each scheduled block at once, and the null navigation means no hub
    // tabs are driven.
    SidebarTour::installShared(std::make_unique<SidebarTour>(std::make_unique<Immediate>(), nullptr));
    SidebarTour &shared = SidebarTour::shared();
    // Because Immediate ignores the delay, the tour is active as soon as start returns.
    shared.start(0.8);
    show(&shared);
    // Key events reach the overlay only once the window is active.
    ASSERT_TRUE(scene.activate());
    scene.keyClick(Qt::Key_Return);
    EXPECT_EQ(shared.index(), 1);
    scene.keyClick(Qt::Key_Escape);
    EXPECT_FALSE(shared.active());
    // Escape both ends the tour and marks it done, which the static done() reports.
    EXPECT_TRUE(SidebarTour::done());
}

TEST(TourAnchorQmlTest, SharedTourIsReachableFromQml)
{
    ViewLoader scene;
    // SidebarTour.shared, read from QML, must be the very object SidebarTour::shared() returns in
    // C++.
    QQuickItem *item = scene.loadQml(R"(
import QtQuick
import Parlio.Pages
Item { property var tour: SidebarTour.shared }
)");
    ASSERT_NE(item, nullptr) << scene.warningText();
    EXPECT_EQ(item->property("tour").value<QObject *>(), &SidebarTour::shared());
}

} // namespace
