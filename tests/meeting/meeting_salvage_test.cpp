// A damaged "meetings.json" gives back every whole meeting it holds, before and after the
// damage, and is set aside byte for byte (a byte that is not UTF-8 costs only its character); a valid file is
// read whole however deep a key this version does not know nests, and hostile nesting neither crashes nor
// stalls the reading.
#include "meeting_test_support.h"

#include "fakes/fake_clock.h"
#include "meeting/meeting_json.h"
#include "meeting/meeting_store.h"
#include "store/store.h"
#include "support/record_damage.h"

#include <QDir>
#include <QList>

#include <gtest/gtest.h>

namespace {

using namespace meeting_test;

QString asidePath()
{
    return Store::supportDir() + QStringLiteral("/meetings-illisible-1780000000.json");
}

const fakes::ManualClock &clock()
{
    static const fakes::ManualClock fixed(QDateTime::fromSecsSinceEpoch(1'780'000'000, QTimeZone::utc()));
    return fixed;
}

void writeMeetingsFile(const QByteArray &bytes)
{
    ASSERT_TRUE(QDir().mkpath(Store::supportDir()));
    writeFile(meetingsPath(), bytes);
}

// One meeting as the file writes it, without the array around it.
QByteArray recordText(const Meeting &meeting)
{
    return meeting_json::encodeFile({meeting}).chopped(1).mid(1);
}

QByteArray arrayOf(const QByteArrayList &records)
{
    return '[' + records.join(',') + ']';
}

// Five meetings; the third, its seconds 1234.5 and its title "troisième", is damaged as the
// case says. Its transcript comes before its seconds and title in the file, so a search that
// resumes inside it meets the transcript's objects first.
using Damage = test_support::RecordDamage;

class FiveMeetings : public ::testing::Test {
protected:
    const QList<Meeting> meetings{sampleMeeting(QStringLiteral("première {\"id\":\"x\"} [}")),
        sampleMeeting(QStringLiteral("deux")), third(), sampleMeeting(QStringLiteral("quatre \"}],{\"")),
        sampleMeeting(QStringLiteral("cinq"))};

    static Meeting third()
    {
        Meeting meeting = sampleMeeting(QStringLiteral("troisième"));
        meeting.seconds = 1234.5;
        meeting.lines[1].text = QStringLiteral("Salut la troisième");
        return meeting;
    }

    QByteArray fileWithThirdDamaged(const Damage &damage) const
    {
        QByteArrayList texts;
        for (const Meeting &meeting : meetings)
            texts.append(recordText(meeting));
        texts[2] = damage.appliedTo(texts[2]);
        return arrayOf(texts);
    }
};

class MeetingSalvage : public FiveMeetings, public ::testing::WithParamInterface<Damage> { };

TEST_P(MeetingSalvage, EveryWholeMeetingBeforeAndAfterTheDamagedOneIsKept)
{
    const QByteArray damaged = fileWithThirdDamaged(GetParam());
    writeMeetingsFile(damaged);
    QList<Meeting> kept = meetings;
    kept.removeAt(2);

    {
        MeetingStore store(clock());
        EXPECT_FALSE(store.unreadable());
        EXPECT_EQ(store.items(), kept);
    }
    EXPECT_EQ(readFile(asidePath()), damaged);
    const meeting_json::Decoded written = meeting_json::decodeFile(readFile(meetingsPath()));
    EXPECT_FALSE(written.damaged);
    EXPECT_EQ(written.meetings, kept);
}

INSTANTIATE_TEST_SUITE_P(Damages, MeetingSalvage,
    ::testing::Values(Damage{"NaN", "1234.5", "NaN", {}},
        Damage{"RawTabInTheTitle", "\"troisième\"", "\"trois\tième\"", {}},
        Damage{"TitleAsANumber", "\"troisième\"", "3", {}},
        Damage{"CutInsideATranscriptLine", {}, {}, "troisième\""},
        Damage{"CutAfterANumber", {}, {}, ",\"status\""},
        Damage{"CutAfterItsOpening", {}, {}, "\"actions\""}),
    [](const ::testing::TestParamInfo<Damage> &info) { return std::string(info.param.name); });

// A byte that is not UTF-8 costs its character, not the meeting: all five are kept, the line
// that held it shows U+FFFD in its place, and the file, no longer what was written, is set
// aside as it was and written again whole.
TEST_F(FiveMeetings, OneLatin1ByteInATranscriptLineCostsThatCharacterAlone)
{
    const QByteArray damaged
        = fileWithThirdDamaged(Damage{"Latin1Byte", "la troisième", "la troisi\xE8me", {}});
    writeMeetingsFile(damaged);
    QList<Meeting> kept = meetings;
    kept[2].lines[1].text = QStringLiteral("Salut la troisi\uFFFDme");

    {
        MeetingStore store(clock());
        EXPECT_FALSE(store.unreadable());
        EXPECT_EQ(store.items(), kept);
    }
    MeetingStore::flush();
    EXPECT_EQ(readFile(asidePath()), damaged);
    const meeting_json::Decoded written = meeting_json::decodeFile(readFile(meetingsPath()));
    EXPECT_FALSE(written.damaged);
    EXPECT_EQ(written.meetings, kept);
}

// A key this version does not know, holding objects and arrays `depth` deep.
QByteArray withDeepUnknownKey(const Meeting &meeting, int depth)
{
    const QByteArray opening("{\"plus tard\":[");
    const QByteArray deep = opening.repeated(depth / 2) + "null" + QByteArray("]}").repeated(depth / 2);
    const QByteArray key = "\"inconnu\":" + deep + ",\"title\"";
    return recordText(meeting).replace("\"title\"", key);
}

TEST(MeetingSalvageDepth, AValidFileWhoseUnknownKeyNestsDeepIsReadWhole)
{
    for (const int depth : {70, 100000}) {
        SCOPED_TRACE(depth);
        QDir(Store::supportDir()).removeRecursively();
        const QList<Meeting> meetings{
            sampleMeeting(QStringLiteral("une")), sampleMeeting(QStringLiteral("deux"))};
        const QByteArray file = arrayOf({withDeepUnknownKey(meetings[0], depth), recordText(meetings[1])});
        writeMeetingsFile(file);

        MeetingStore store(clock());
        EXPECT_EQ(store.items(), meetings);
        EXPECT_TRUE(supportEntries(QStringLiteral("meetings-illisible-")).isEmpty());
        EXPECT_EQ(readFile(meetingsPath()), file);
    }
}

// Nesting opened and never closed, in a record between two whole ones.
TEST(MeetingSalvageDepth, HostileNestingKeepsTheMeetingsAroundItWithoutCrashingOrStalling)
{
    const Meeting before = sampleMeeting(QStringLiteral("avant"));
    const Meeting after = sampleMeeting(QStringLiteral("après"));
    for (const QByteArray &opening : {QByteArray("{\"a\":["), QByteArray("["), QByteArray("{\"a\":")}) {
        SCOPED_TRACE(opening.toStdString());
        const QByteArray bad = "{\"x\":" + opening.repeated(100000);
        const meeting_json::Decoded decoded
            = meeting_json::decodeFile(arrayOf({recordText(before), bad, recordText(after)}));
        EXPECT_TRUE(decoded.damaged);
        EXPECT_EQ(decoded.meetings, (QList<Meeting>{before, after}));
    }
}

} // namespace
