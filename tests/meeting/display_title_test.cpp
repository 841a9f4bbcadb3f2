/*
 * Checks how a meeting's shown title is chosen and how its id text is parsed. The shown title is
 * the title itself, or else a fixed phrase followed by the application's name. An id is accepted
 * only in the hyphenated 8-4-4-4-12 form, in either case, and idText writes it back in upper case.
 */
#include "meeting/meeting.h"

#include <gtest/gtest.h>

namespace {

struct TitleCase {
    QString title;
    QString appName;
    QString shown;
};

TEST(MeetingDisplayTitle, TitleElseMeetingOnItsApplication)
{
    const TitleCase cases[] = {
        {QStringLiteral("Point hebdo"), QStringLiteral("Zoom"), QStringLiteral("Point hebdo")},
        {QString(), QStringLiteral("Zoom"), QStringLiteral("Réunion sur Zoom")},
        {QString(), QString(), QStringLiteral("Réunion ")},
    };
    for (const TitleCase &c : cases) {
        Meeting meeting;
        meeting.title = c.title;
        meeting.appName = c.appName;
        EXPECT_EQ(meeting.displayTitle(), c.shown) << c.title.toStdString() << '|' << c.appName.toStdString();
    }
}

TEST(MeetingId, OnlyTheHyphenatedFormInEitherCase)
{
    const QString upper = QStringLiteral("0F8FAD5B-D9CB-469F-A165-70867728950E");
    ASSERT_TRUE(Meeting::parseId(upper));
    EXPECT_EQ(Meeting::idText(*Meeting::parseId(upper.toLower())), upper);
    // Braces, a path, the unhyphenated form, a non-hex digit and the empty string are all
    // rejected.
    for (const QString &bad : {QStringLiteral("{0F8FAD5B-D9CB-469F-A165-70867728950E}"),
             QStringLiteral("../x"), QStringLiteral("0F8FAD5BD9CB469FA16570867728950E"),
             QStringLiteral("0F8FAD5B-D9CB-469F-A165-70867728950G"), QString()})
        EXPECT_FALSE(Meeting::parseId(bad)) << bad.toStdString();
}

} // namespace
