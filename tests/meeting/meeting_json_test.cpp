// The meetings file's JSON: what a file says comes back written the same, and what a file
// may wrongly hold never crashes nor takes the good records with it.
#include "meeting_test_support.h"

#include "meeting/meeting_json.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

using namespace meeting_test;

TEST(MeetingJson, AFileComesBackAsItWasWritten)
{
    const QByteArray original = fixture(QStringLiteral("meetings.json"));
    const meeting_json::Decoded decoded = meeting_json::decodeFile(original);
    ASSERT_FALSE(decoded.damaged);
    ASSERT_EQ(decoded.meetings.size(), 2);
    EXPECT_EQ(decoded.meetings[0].actions[1],
        (MeetingAction{QStringLiteral("Claire"), QStringLiteral("Relire les textes"), false}));
    EXPECT_FALSE(decoded.meetings[0].note);
    EXPECT_EQ(decoded.meetings[1].note, QStringLiteral("Interrompue avant la fin."));

    const QByteArray written = meeting_json::encodeFile(decoded.meetings);
    // Key order is free; values, types and digits are not. Ids are written in upper case.
    QByteArray expected = original;
    expected.replace("0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d", "0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D");
    EXPECT_EQ(QJsonDocument::fromJson(written), QJsonDocument::fromJson(expected)) << written.toStdString();
    EXPECT_TRUE(written.contains("\"date\":787654321.1234567")) << written.toStdString();
    EXPECT_TRUE(written.contains("\"date\":787000000.0000001"));
    EXPECT_FALSE(written.contains('\n'));
    // A record without a note is written without the key; ids in upper case.
    EXPECT_EQ(written.count("\"note\""), 1);
    EXPECT_EQ(meeting_json::decodeFile(written).meetings, decoded.meetings);
}

// One good record, then `bad` changed the way each case says.
struct BadRecord {
    const char *what;
    const char *key; // the key replaced (or removed with a null value)
    const char *value; // the JSON put there; null removes the key
};

TEST(MeetingJson, ARecordThatDoesNotDecodeIsLeftOutAndTheOthersKept)
{
    const BadRecord cases[] = {
        {"missing title", "title", nullptr},
        {"missing lines", "lines", nullptr},
        {"title not a text", "title", "12"},
        {"date a text", "date", "\"hier\""},
        {"summary with a number", "summary", "[\"a\",3]"},
        {"action without done", "actions", "[{\"who\":\"Toi\",\"what\":\"x\"}]"},
        {"line with a text time", "lines", "[{\"t\":\"1\",\"who\":\"Toi\",\"text\":\"x\"}]"},
        {"line not an object", "lines", "[3]"},
        {"note not a text", "note", "true"},
        {"id in braces", "id", "\"{6F1C2B3A-4D5E-4F60-8172-93A4B5C6D7E8}\""},
        {"id as a path", "id", "\"../x\""},
        {"id not a uuid", "id", "\"6F1C2B3A-4D5E-4F60-8172-93A4B5C6D7EZ\""},
    };
    const QJsonArray fixtureArray = QJsonDocument::fromJson(fixture(QStringLiteral("meetings.json"))).array();
    for (const BadRecord &c : cases) {
        SCOPED_TRACE(c.what);
        QJsonObject bad = fixtureArray[0].toObject();
        if (c.value)
            bad.insert(QString::fromUtf8(c.key),
                QJsonDocument::fromJson(QByteArray("[") + c.value + "]").array()[0]);
        else
            bad.remove(QString::fromUtf8(c.key));
        const QByteArray file = QJsonDocument(QJsonArray{bad, fixtureArray[1]}).toJson();
        const meeting_json::Decoded decoded = meeting_json::decodeFile(file);
        EXPECT_TRUE(decoded.damaged);
        ASSERT_EQ(decoded.meetings.size(), 1);
        EXPECT_EQ(
            Meeting::idText(decoded.meetings[0].id), QStringLiteral("0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D"));
    }
}

TEST(MeetingJson, AFileThatIsNotAnArrayKeepsNothingAndSaysSo)
{
    for (const char *file : {"", "not json", "{\"id\":1}", "[1, 2", "\"text\"", "[{}] x", "[{\"a\":tru}]",
             "[\"\\x\"]", "[01]", "[1.]", "[\"\n\"]"}) {
        const meeting_json::Decoded decoded = meeting_json::decodeFile(file);
        EXPECT_TRUE(decoded.damaged) << file;
        EXPECT_TRUE(decoded.meetings.isEmpty()) << file;
    }
    const QByteArray deep = QByteArray(100, '[') + QByteArray(100, ']');
    EXPECT_TRUE(meeting_json::decodeFile(deep).damaged) << "nesting without end is refused, not followed";
    EXPECT_FALSE(meeting_json::decodeFile("[]").damaged);
    EXPECT_FALSE(meeting_json::decodeFile(" [ ] \n").damaged);
}

TEST(MeetingJson, EscapedAndWideCharactersReadAsWritten)
{
    Meeting meeting = sampleMeeting(QStringLiteral("« Toi » \"cité\" \\ / \t\n\u0001 é \U0001F44D"));
    meeting.lines[0].text = QStringLiteral("\u00e9t\u00e9 \u20ac \U0001F3FD");
    const QByteArray written = meeting_json::encodeFile({meeting});
    EXPECT_EQ(meeting_json::decodeFile(written).meetings, QList<Meeting>{meeting});
    // The same characters written as escapes, surrogate pairs included.
    QByteArray escaped = written;
    escaped.replace("é", "\\u00e9").replace("\xF0\x9F\x91\x8D", "\\ud83d\\udc4d");
    ASSERT_NE(escaped, written);
    EXPECT_EQ(meeting_json::decodeFile(escaped).meetings, QList<Meeting>{meeting});
}

TEST(MeetingJson, UnknownKeysAreIgnoredAndTimesBroughtIntoRange)
{
    QJsonObject record
        = QJsonDocument::fromJson(fixture(QStringLiteral("meetings.json"))).array()[0].toObject();
    record.insert(QStringLiteral("later"), QStringLiteral("a key of a newer version"));
    record.insert(QStringLiteral("seconds"), -5);
    record.insert(QStringLiteral("lines"),
        QJsonArray{QJsonObject{{QStringLiteral("t"), 1e300}, {QStringLiteral("who"), QStringLiteral("Toi")},
                       {QStringLiteral("text"), QStringLiteral("x")}},
            QJsonObject{{QStringLiteral("t"), -1e300}, {QStringLiteral("who"), QStringLiteral("Toi")},
                {QStringLiteral("text"), QStringLiteral("y")}}});
    const meeting_json::Decoded decoded
        = meeting_json::decodeFile(QJsonDocument(QJsonArray{record}).toJson());
    ASSERT_FALSE(decoded.damaged);
    ASSERT_EQ(decoded.meetings.size(), 1);
    const Meeting *meeting = &decoded.meetings[0];
    EXPECT_EQ(meeting->seconds, 0);
    EXPECT_EQ(meeting->lines[0].t, 1e7);
    EXPECT_EQ(meeting->lines[1].t, 0);
    // An absurd date is kept as written, yet still tells a moment.
    Meeting farAway = *meeting;
    farAway.date = 1e300;
    EXPECT_TRUE(farAway.started().isValid());
    EXPECT_FALSE(farAway.markdown().isEmpty());
}

// A meeting holding a value the file cannot say, or its reader reads otherwise (JSON has no
// number that is not finite; times are read within [0, 10^7] s; UTF-8 has no lone surrogate), is
// written as the reader reads it: the file reads whole at the next launch, that meeting and the
// ones beside it come back, and writing what was read gives the same bytes.
TEST(MeetingJson, OnlyWhatItsReaderReadsBackIsWritten)
{
    const QString lone = QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b") + QChar(0xDC01);
    const QString replaced = QStringLiteral("a\uFFFDb\uFFFD");
    const struct {
        const char *what;
        std::function<void(Meeting &)> put; // the value the meeting holds in memory
        std::function<void(Meeting &)> readBack; // what the file gives back for it
    } cases[] = {
        {"length not a number", [](Meeting &m) { m.seconds = std::nan(""); },
            [](Meeting &m) { m.seconds = 0; }},
        {"infinite length", [](Meeting &m) { m.seconds = HUGE_VAL; },
            [](Meeting &m) { m.seconds = meeting_json::maxSeconds; }},
        {"negative length", [](Meeting &m) { m.seconds = -5; }, [](Meeting &m) { m.seconds = 0; }},
        {"line time not a number", [](Meeting &m) { m.lines[1].t = std::nan(""); },
            [](Meeting &m) { m.lines[1].t = 0; }},
        {"line time past the longest meeting", [](Meeting &m) { m.lines[1].t = 2e7; },
            [](Meeting &m) { m.lines[1].t = meeting_json::maxSeconds; }},
        {"offset not a number", [](Meeting &m) { m.systemOffset = std::nan(""); },
            [](Meeting &m) { m.systemOffset = 0; }},
        {"offset minus infinity", [](Meeting &m) { m.systemOffset = -HUGE_VAL; },
            [](Meeting &m) { m.systemOffset = 0; }},
        {"date not a number", [](Meeting &m) { m.date = std::nan(""); }, [](Meeting &m) { m.date = 0; }},
        {"infinite date", [](Meeting &m) { m.date = HUGE_VAL; }, [](Meeting &m) { m.date = 0; }},
        {"lone surrogates in every kind of text",
            [&lone](Meeting &m) {
                m.appName = m.appPath = m.title = lone;
                m.summary = m.decisions = QStringList{lone};
                m.actions = {{lone, lone, true}};
                m.lines[1].who = m.lines[1].text = lone;
                m.note = lone;
            },
            [&replaced](Meeting &m) {
                m.appName = m.appPath = m.title = replaced;
                m.summary = m.decisions = QStringList{replaced};
                m.actions = {{replaced, replaced, true}};
                m.lines[1].who = m.lines[1].text = replaced;
                m.note = replaced;
            }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const Meeting before = sampleMeeting(QStringLiteral("Avant"));
        const Meeting after = sampleMeeting(QStringLiteral("Après"));
        Meeting held = sampleMeeting();
        c.put(held);
        Meeting expected = held;
        c.readBack(expected);

        const QByteArray written = meeting_json::encodeFile({before, held, after});
        const meeting_json::Decoded read = meeting_json::decodeFile(written);
        EXPECT_FALSE(read.damaged) << written.toStdString();
        EXPECT_EQ(read.meetings, (QList<Meeting>{before, expected, after}));
        EXPECT_EQ(meeting_json::encodeFile(read.meetings), written);
    }
}

} // namespace
