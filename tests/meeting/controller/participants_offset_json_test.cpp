// The participants' offset a meeting keeps for its retries: written only when it is not 0, so
// files of the older form read the same and a meeting without one writes the older form.
#include "meeting/meeting_json.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

Meeting withOffset(double offset)
{
    Meeting meeting;
    meeting.status = meeting_status::done;
    meeting.systemOffset = offset;
    return meeting;
}

TEST(ParticipantsOffset, WrittenOnlyWhenNotZeroAndReadBack)
{
    EXPECT_FALSE(meeting_json::encode(withOffset(0)).contains(QStringLiteral("systemOffset")));
    const Meeting shifted = withOffset(1.75);
    EXPECT_EQ(meeting_json::encode(shifted).value(QStringLiteral("systemOffset")).toDouble(), 1.75);
    const meeting_json::Decoded decoded = meeting_json::decodeFile(meeting_json::encodeFile({shifted}));
    ASSERT_EQ(decoded.meetings.size(), 1);
    EXPECT_EQ(decoded.meetings[0], shifted);
}

TEST(ParticipantsOffset, AnOlderRecordReadsZeroAndAnAbsurdOneIsBroughtIntoRange)
{
    QJsonObject record = meeting_json::encode(withOffset(0));
    meeting_json::Decoded decoded
        = meeting_json::decodeFile(QJsonDocument(QJsonArray{record}).toJson(QJsonDocument::Compact));
    ASSERT_EQ(decoded.meetings.size(), 1);
    EXPECT_EQ(decoded.meetings[0].systemOffset, 0.0);

    record.insert(QStringLiteral("systemOffset"), -5);
    decoded = meeting_json::decodeFile(QJsonDocument(QJsonArray{record}).toJson(QJsonDocument::Compact));
    ASSERT_EQ(decoded.meetings.size(), 1);
    EXPECT_EQ(decoded.meetings[0].systemOffset, 0.0);
}

} // namespace
