// The pill's model: its starting state, announcements of real changes only, phase
// equality, and the hover check that ends a drag whose release was lost.
#include "app/model/overlay_model.h"

#include "fakes/manual_timeline.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

TEST(OverlayModelTest, StartsHiddenSilentAndCentredAtTheBottom)
{
    OverlayModel model;
    EXPECT_EQ(model.phase(), OverlayPhase::hidden());
    EXPECT_EQ(model.phaseName(), QStringLiteral("hidden"));
    EXPECT_EQ(model.level(), 0);
    EXPECT_TRUE(model.badge().isEmpty());
    EXPECT_FALSE(model.slow());
    EXPECT_EQ(model.alignment(), Qt::AlignHCenter | Qt::AlignBottom);
    EXPECT_FALSE(model.faceTrailing());
    EXPECT_FALSE(model.dragging());
    // The five actions do nothing until set.
    model.click();
    model.cancel();
    model.drag(false, {});
    model.drag(true, {});
    model.setDragging(true);
    model.setHover(false);
}

// Each spy counts emissions, and a value equal to the current one must emit nothing.
TEST(OverlayModelTest, AnnouncesOnlyRealChanges)
{
    OverlayModel model;
    QSignalSpy phases(&model, &OverlayModel::phaseChanged);
    QSignalSpy badges(&model, &OverlayModel::badgeChanged);
    QSignalSpy levels(&model, &OverlayModel::levelChanged);
    QSignalSpy alignments(&model, &OverlayModel::alignmentChanged);

    model.setPhase(OverlayPhase::listening());
    model.setPhase(OverlayPhase::listening());
    model.setPhase(OverlayPhase::info(QStringLiteral("Rien entendu")));
    model.setPhase(OverlayPhase::error(QStringLiteral("Rien entendu")));
    model.setPhase(OverlayPhase::error(QStringLiteral("Rien entendu")));
    // Counted in order: listening (1), listening again (none), info "Rien entendu" (2), then error
    // with the same text (3, because the kind differs), then the same error again (none).
    EXPECT_EQ(phases.count(), 3);
    EXPECT_EQ(model.phaseName(), QStringLiteral("error"));
    EXPECT_EQ(model.phaseText(), QStringLiteral("Rien entendu"));

    model.setBadge(QStringLiteral("Chut"));
    model.setBadge(QStringLiteral("Chut"));
    model.setLevel(0.5);
    model.setLevel(0.5);
    // This equals the starting alignment, so only the switch to left and top below emits.
    model.setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    model.setAlignment(Qt::AlignLeft | Qt::AlignTop);
    EXPECT_EQ(badges.count(), 1);
    EXPECT_EQ(levels.count(), 1);
    EXPECT_EQ(alignments.count(), 1);
}

// Each setter stores a callback. The list records the order in which click, cancel and both drag
// forms arrive, with the grab point passed through unchanged.
TEST(OverlayModelTest, ActionsReachTheirOwners)
{
    OverlayModel model;
    QStringList calls;
    model.setOnClick([&] { calls.append(QStringLiteral("click")); });
    model.setOnCancel([&] { calls.append(QStringLiteral("cancel")); });
    model.setOnDrag([&](bool ended, QPointF grab) {
        // The bool chooses "drop" for an ended drag and "move" otherwise; the point {5, 7} prints
        // as "5,7".
        calls.append(QStringLiteral("%1 %2,%3")
                         .arg(ended ? QStringLiteral("drop") : QStringLiteral("move"))
                         .arg(grab.x())
                         .arg(grab.y()));
    });
    model.click();
    model.cancel();
    model.drag(false, {5, 7});
    model.drag(true, {5, 7});
    EXPECT_EQ(calls,
        (QStringList{QStringLiteral("click"), QStringLiteral("cancel"), QStringLiteral("move 5,7"),
            QStringLiteral("drop 5,7")}));
}

// Installs a ManualTimeline so that timers fire only when advance is called. It also wires the
// model's button query and stale-drag callback to this fixture's fields.
class HoverCheckTest : public ::testing::Test {
protected:
    HoverCheckTest()
    {
        auto owned = std::make_unique<fakes::ManualTimeline>();
        time = owned.get();
        // The timeline takes ownership; time keeps a raw pointer, used only while the fixture
        // lives.
        platform::Timeline::install(std::move(owned));
        model.setPrimaryButtonDown([this] { return buttonDown; });
        model.setOnDragStale([this] { ++stale; });
    }

    // Installing nullptr drops the fake that time points to, so the next fixture installs its own.
    ~HoverCheckTest() override { platform::Timeline::install(nullptr); }

    fakes::ManualTimeline *time = nullptr;
    OverlayModel model;
    bool buttonDown = false;
    int stale = 0;
};

TEST_F(HoverCheckTest, ReportsAStaleDragAfterTheWaitOfTheLatestChange)
{
    model.setDragging(true);
    model.setHover(false);
    // One millisecond short of hoverLeaveMs leaves stale at 0; the final millisecond fires the
    // check.
    time->advance(OverlayModel::hoverLeaveMs - 1);
    EXPECT_EQ(stale, 0);
    time->advance(1);
    EXPECT_EQ(stale, 1);

    // Entering waits longer; only the latest of two changes runs.
    model.setHover(false);
    // This call replaces the check queued by the leave just before, so the wait counts from here
    // with hoverEnterMs.
    model.setHover(true);
    EXPECT_TRUE(model.hovering());
    time->advance(OverlayModel::hoverEnterMs - 1);
    EXPECT_EQ(stale, 1);
    time->advance(1);
    EXPECT_EQ(stale, 2);
    // A further 1000 ms adds no report, so the replaced leave check never ran.
    time->advance(1000);
    EXPECT_EQ(stale, 2);
}

// Neither an idle pill nor a drag whose button is still down may be reported as stale.
TEST_F(HoverCheckTest, LeavesARunningDragAlone)
{
    model.setHover(false); // not dragging
    time->advance(OverlayModel::hoverLeaveMs);
    model.setDragging(true);
    buttonDown = true; // the drag is still under way
    model.setHover(false);
    time->advance(OverlayModel::hoverLeaveMs);
    EXPECT_EQ(stale, 0);
}

} // namespace
