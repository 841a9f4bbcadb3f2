// The meeting panel's end-card screen: the longest reason a meeting's end gives when it fails
// is shown whole, inside the card, as the screen draws it.
#include "checks/demo_data.h"
#include "checks/screens_meeting.h"
#include "checks/screens_transform.h"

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

// The user is the demonstration persona; the colleague on the call and the correspondent of
// the copied chat have names of their own.
TEST(DemoScenes, OnlyTheUserIsThePersona)
{
    const QString persona = checks::demo_names::persona();
    const QString colleague = checks::demo_names::colleague();
    const QString client = checks::demo_names::client();
    ASSERT_NE(colleague, persona);
    ASSERT_NE(client, persona);

    const QList<MeetingLine> lines = checks::demoLiveLines();
    ASSERT_EQ(lines.size(), 7);
    EXPECT_TRUE(lines.first().text.startsWith(QStringLiteral("Salut ") + colleague))
        << lines.first().text.toStdString();
    for (const MeetingLine &line : lines)
        EXPECT_FALSE(line.text.contains(persona)) << line.text.toStdString();

    const checks::DemoChat chat = checks::demoChat();
    const QStringList french = chat.french.split(u'\n');
    ASSERT_EQ(french.size(), 3);
    for (const QString &entry : french)
        EXPECT_TRUE(entry.contains(u' ' + client + QStringLiteral(" : "))) << entry.toStdString();
    EXPECT_EQ(chat.english.count(u' ' + client + QStringLiteral(" : ")), 2) << chat.english.toStdString();
    EXPECT_FALSE(chat.french.contains(persona) || chat.english.contains(persona));
}

} // namespace
