// The report and the transcript the hub shows, copies and exports.
#include "meeting_test_support.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

using namespace meeting_test;

// Saturday 4 April 2026, 09:30 in a zone two hours ahead of UTC.
const QTimeZone zone(2 * 3600);

// Sets the start at 07:30 UTC, so the golden files' 09:30 appears only through the two-hours-ahead
// zone passed to markdown; the 90 seconds show as 2 min.
Meeting fixtureMeeting()
{
    Meeting meeting;
    meeting.setStarted(QDateTime(QDate(2026, 4, 4), QTime(7, 30), QTimeZone::utc()));
    meeting.seconds = 90;
    meeting.appName = QStringLiteral("Zoom");
    meeting.status = meeting_status::done;
    meeting.summary = {QStringLiteral("Tu présentes la maquette."), QStringLiteral("La bêta sort en mai.")};
    meeting.decisions = {QStringLiteral("Sortie le 12 mai")};
    meeting.actions = {{QStringLiteral("Toi"), QStringLiteral("Envoyer le lien"), true},
        {QStringLiteral("Claire"), QStringLiteral("Relire les textes"), false}};
    // Times chosen for the clock: 59.9 is cut to 00:59, and 3725 passes the hour yet shows as
    // 62:05, with no hour field.
    meeting.lines = {{0.5, QStringLiteral("Toi"), QStringLiteral("Bonjour à tous.")},
        {59.9, QStringLiteral("Participants"), QStringLiteral("Salut !")},
        {3725, QStringLiteral("Toi"), QStringLiteral("À bientôt.")}};
    return meeting;
}

// Both outputs are compared whole against the fixture files, so any change of wording, spacing or
// order needs those files changed too.
TEST(MeetingMarkdown, ReportAndTranscriptAsGolden)
{
    const Meeting meeting = fixtureMeeting();
    EXPECT_EQ(meeting.markdown(zone), QString::fromUtf8(fixture(QStringLiteral("report.md"))));
    EXPECT_EQ(meeting.transcriptMarkdown(zone), QString::fromUtf8(fixture(QStringLiteral("transcript.md"))));
}

TEST(MeetingMarkdown, EmptySectionsLeaveNoHeading)
{
    Meeting meeting = fixtureMeeting();
    meeting.summary.clear();
    meeting.decisions.clear();
    meeting.actions.clear();
    meeting.lines.clear();
    meeting.appName.clear();
    // With the app name cleared the date line ends at the length, with no " · Zoom"; the
    // transcript is the same heading plus one more line break.
    const QString heading = QStringLiteral("# Réunion \nSamedi 4 Avril À 09:30 · 2 min\n\n");
    EXPECT_EQ(meeting.markdown(zone), heading);
    EXPECT_EQ(meeting.transcriptMarkdown(zone), heading + u'\n');
}

// Minutes are seconds / 60 rounded half away from zero: 29 gives 0.48 so 0, 30 gives 0.5 so 1,
// 89.9 gives 1.498 so 1, and 90 gives 1.5 so 2.
TEST(MeetingMarkdown, MinutesRoundHalvesAwayFromZero)
{
    const struct {
        double seconds;
        const char *shown;
    } cases[] = {{90, "· 2 min"}, {29, "· 0 min"}, {30, "· 1 min"}, {89.9, "· 1 min"}, {0, "· 0 min"}};
    for (const auto &c : cases) {
        Meeting meeting = fixtureMeeting();
        meeting.seconds = c.seconds;
        // Matching with " · Zoom\n" after it checks the minutes where they stand on the date line,
        // not anywhere in the report.
        EXPECT_TRUE(meeting.markdown(zone).contains(QString::fromUtf8(c.shown) + QStringLiteral(" · Zoom\n")))
            << c.seconds;
    }
}

// Cases: 3725.4 is cut, not rounded, to 62:05; -3 clamps to 00:00; 6000000 s gives 100000 minutes.
TEST(MeetingMarkdown, ClockCutsToWholeSecondsWithUnboundedMinutes)
{
    const struct {
        double t;
        const char *shown;
    } cases[] = {{59.9, "[00:59]"}, {3725, "[62:05]"}, {3725.4, "[62:05]"}, {0, "[00:00]"}, {-3, "[00:00]"},
        {6000000, "[100000:00]"}};
    for (const auto &c : cases)
        EXPECT_EQ(meetingClock(c.t), QString::fromUtf8(c.shown)) << c.t;
}

} // namespace
