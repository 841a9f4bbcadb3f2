// The meeting panel's end-card screen: the longest reason a meeting's end gives when it fails
// is shown whole, inside the card, as the screen draws it.
#include "checks/screens_meeting.h"

#include "meeting/meeting_controller.h"
#include "meeting/meeting_parts.h"
#include "meeting/views/meeting_panel_ui.h"
#include "platform/clock.h"

#include "support/printers.h"
#include "support/views/item_search.h"
#include "support/views/view_loader.h"

#include <QDateTime>
#include <QQuickItem>

#include <gtest/gtest.h>

namespace {

TEST(MeetingPanelScreens, TheEndCardShowsTheLongestFailureWhole)
{
    const platform::FixedClock clock(QDateTime::currentDateTimeUtc());
    MeetingController controller(MeetingParts::still(clock));
    const QString reason = checks::longestMeetingFailure();
    // The reason names its cause and what to do, and the remark on the other side's sound.
    EXPECT_TRUE(reason.startsWith(QStringLiteral("Transcription impossible : "))) << reason.toStdString();
    EXPECT_TRUE(reason.endsWith(u'\n' + MeetingController::participantsNote())) << reason.toStdString();
    controller.setPhase(MeetingPhase::failed(reason));

    MeetingPanelUI ui;
    const checks::ViewRecipe recipe = checks::meetingPanelView(controller, ui);
    test_support::ViewLoader views;
    QQuickItem *panel
        = views.loadQml("import " + recipe.module.toUtf8() + "\n" + recipe.type.toUtf8() + " {}\n",
            recipe.properties, {600, 400}, test_support::ViewLoader::Sizing::Own);
    ASSERT_NE(panel, nullptr) << views.warningText();
    QQuickItem *message = test_support::shownNamed(panel, QStringLiteral("failedMessage"));
    QQuickItem *glass = test_support::named(panel, QStringLiteral("statusGlass"));
    ASSERT_TRUE(message && glass);
    EXPECT_EQ(message->property("text").toString(), reason);
    EXPECT_FALSE(message->property("truncated").toBool());
    // Wrapped over several lines, every one of them inside the card, which grew to hold them.
    EXPECT_GT(message->property("lineCount").toInt(), 2);
    const QRectF text = message->mapRectToItem(panel, message->boundingRect());
    EXPECT_TRUE(glass->mapRectToItem(panel, glass->boundingRect()).contains(text));
    EXPECT_GE(message->height(), message->property("contentHeight").toDouble());
    EXPECT_GT(panel->implicitHeight(), 56);
    EXPECT_TRUE(views.warnings().isEmpty()) << views.warningText();
}

} // namespace
