// The panel's tooltips: when one shows and goes as the pointer rests on the offer card's close
// icon, leaves it or presses it. Where the window goes is the look's own test.
#include "controller_double.h"
#include "support/views/shown_tooltips.h"

#include "look/panel_tooltip.h"
#include "meeting/views/meeting_panel_ui.h"

#include "fakes/manual_timeline.h"
#include "support/views/item_search.h"
#include "support/views/view_loader.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The offer card in a shown offscreen window, on a timeline the test moves: the tooltip's
// delay runs on the shared one.
class PanelTooltipOnTheCard : public ::testing::Test {
protected:
    PanelTooltipOnTheCard()
    {
        auto owned = std::make_unique<fakes::ManualTimeline>();
        time = owned.get();
        platform::Timeline::install(std::move(owned));
        controller.phase = QStringLiteral("prompt");
        controller.promptAppName = QStringLiteral("Discord");
    }
    ~PanelTooltipOnTheCard() override
    {
        views.reset();
        platform::Timeline::install(nullptr);
    }

    void pointerTo(QPoint scene)
    {
        QTest::mouseMove(&views->window(), scene);
        views->settle();
    }

    fakes::ManualTimeline *time = nullptr;
    fakes::ManualTimeline uiTime;
    ControllerDouble controller;
    MeetingPanelUI ui{&uiTime};
    std::unique_ptr<test_support::ViewLoader> views
        = std::make_unique<test_support::ViewLoader>(QStringList{QStringLiteral("Parlio.Meeting")});
};

TEST_F(PanelTooltipOnTheCard, TheCloseIconsTooltipWaitsForTheDelayAndGoesOnLeaveOrPress)
{
    QQuickItem *root = views->load(QStringLiteral("MeetingPanelView"),
        {{QStringLiteral("controller"), QVariant::fromValue<QObject *>(&controller)},
            {QStringLiteral("ui"), QVariant::fromValue<QObject *>(&ui)}},
        {600, 400}, test_support::ViewLoader::Sizing::Own);
    ASSERT_NE(root, nullptr) << views->warningText();
    QQuickItem *close = test_support::named(root, QStringLiteral("closeButton"));
    ASSERT_TRUE(close);
    const QPoint onClose = close->mapToScene(QPointF(close->width() / 2, close->height() / 2)).toPoint();
    const QPoint off(2, 2);
    const int delay = PanelTooltip::delayMs();
    EXPECT_GE(delay, 300);
    EXPECT_LE(delay, 1500);

    // A pointer that only passes shows nothing; resting again starts the delay afresh.
    pointerTo(off);
    pointerTo(onClose);
    time->advance(delay / 2);
    pointerTo(off);
    pointerTo(onClose);
    time->advance(delay - 1);
    EXPECT_TRUE(shownTooltipWindows().isEmpty());
    time->advance(1);
    const QList<QLabel *> shown = shownTooltipWindows();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.at(0)->text(), QString::fromUtf8("Fermer : ne plus proposer pendant cet appel"));
    EXPECT_NE(shown.at(0)->windowHandle(), &views->window());
    EXPECT_TRUE(shown.at(0)->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(shown.at(0)->windowFlags().testFlag(Qt::WindowTransparentForInput));
    EXPECT_FALSE(shown.at(0)->geometry().intersects(views->window().geometry()));

    // Leaving takes it away at once.
    pointerTo(off);
    EXPECT_TRUE(shownTooltipWindows().isEmpty());

    // A press takes it away, and it stays away while the pointer stays.
    pointerTo(onClose);
    time->advance(delay);
    ASSERT_EQ(shownTooltipWindows().size(), 1);
    QTest::mousePress(&views->window(), Qt::LeftButton, Qt::NoModifier, onClose);
    EXPECT_TRUE(shownTooltipWindows().isEmpty());
    QTest::mouseRelease(&views->window(), Qt::LeftButton, Qt::NoModifier, onClose);
    views->settle();
    time->advance(3 * delay);
    EXPECT_TRUE(shownTooltipWindows().isEmpty());
    EXPECT_EQ(controller.calls, QStringList(QStringLiteral("dismiss")));

    // Once the pointer has left, it rests and gets it again.
    pointerTo(off);
    pointerTo(onClose);
    time->advance(delay);
    EXPECT_EQ(shownTooltipWindows().size(), 1);

    // It goes with the card.
    controller.set("phase", QStringLiteral("recording"));
    views->settle();
    EXPECT_TRUE(shownTooltipWindows().isEmpty());
    EXPECT_TRUE(views->warnings().isEmpty()) << views->warningText();
}

} // namespace
