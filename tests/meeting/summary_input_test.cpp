// What the summary sends: its input lines, their estimate and their grouping in parts.
#include "meeting_test_support.h"
#include "summary_script.h"

#include <gtest/gtest.h>

namespace {

using namespace meeting_test;

// 3725.4 seconds shows as 62:05, so minutes are not folded into hours, and 9.99 shows as 00:09, so
// the seconds are cut down, not rounded.
TEST(SummaryInput, TimeSpeakerAndText)
{
    EXPECT_EQ(MeetingProcessor::summaryInput({{3725.4, QStringLiteral("Toi"), QStringLiteral("bonjour")},
                  {9.99, QStringLiteral("Participants"), QStringLiteral("salut")}}),
        (QStringList{
            QStringLiteral("[62:05] Toi : bonjour"), QStringLiteral("[00:09] Participants : salut")}));
}

// The estimate is the count of user-perceived characters divided by 3.5 and rounded up: 15,750
// characters give 4,500 and one more gives 4,501.
TEST(SummaryInput, EstimateCountsUserPerceivedCharacters)
{
    // Seven CRLF pairs are 14 code units but count as 7 characters, and 7 / 3.5 = 2; the replaced
    // first e keeps the count at 15,750 characters.
    const struct {
        QString text;
        qint64 estimate;
    } cases[] = {
        {QString(), 0},
        {QStringLiteral("abc"), 1}, // 3 / 3.5 rounded up
        {QStringLiteral("abcdefg"), 2}, // exactly 2
        {QStringLiteral("abcdefgh"), 3},
        {QString(15750, u'a'), 4500},
        {QString(15751, u'a'), 4501},
        // Accents written with combining marks and emoji of several units count once each.
        {QString(15750, u'e').replace(0, 1, QStringLiteral("e\u0301")), 4500},
        {QStringLiteral("\U0001F44D\U0001F3FD").repeated(15750), 4500},
        {QStringLiteral("e\u0301").repeated(15751), 4501},
        {QStringLiteral("\r\n").repeated(7), 2},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MeetingProcessor::sizeEstimate(c.text), c.estimate) << c.text.left(12).toStdString();
}

TEST(SummaryBlocks, PartsFillUpToTheBudgetAndNeverSplitALine)
{
    // Each line is counted with its line feed: 7 + 1 characters cost 3, 10 + 1 cost 4.
    const QString small = QStringLiteral("abcdefg");
    const QString three = QStringLiteral("abcdefghij");
    // No lines give no parts at all, not one empty part.
    EXPECT_TRUE(MeetingProcessor::blocks({}, 4500).isEmpty());
    // Each small line costs 3, so a budget of 6 takes two of them and the third starts a new part.
    EXPECT_EQ(
        MeetingProcessor::blocks({small, small, small}, 6), (QList<QStringList>{{small, small}, {small}}));
    // The ten-letter line costs 4, which is over a budget of 3, yet it is still sent alone,
    // between two parts of one small line each.
    EXPECT_EQ(
        MeetingProcessor::blocks({small, three, small}, 3), (QList<QStringList>{{small}, {three}, {small}}));
    // A line above the budget makes a part of its own.
    const QString huge(40000, u'x');
    EXPECT_EQ(
        MeetingProcessor::blocks({small, huge, small}, 4500), (QList<QStringList>{{small}, {huge}, {small}}));
    // 400 lines of 90 letters cost 26 each with their line feed; every part must stay within
    // 4,500, and the parts put back together must give the lines in their order.
    const QStringList lines = plainLines(400, 90);
    QStringList joined;
    for (const QStringList &part : MeetingProcessor::blocks(lines, 4500)) {
        qint64 cost = 0;
        for (const QString &line : part)
            cost += MeetingProcessor::sizeEstimate(line + u'\n');
        EXPECT_LE(cost, 4500);
        joined += part;
    }
    EXPECT_EQ(joined, lines);
}

// Each prompt must match its fixture byte for byte in UTF-8, have the stated length and end
// without a line feed.
TEST(SummaryPrompts, WordForWordAsGolden)
{
    const struct {
        QString sent;
        const char *golden;
        qsizetype bytes;
    } cases[] = {
        {MeetingProcessor::singlePrompt(), "prompts/single.txt", 1139},
        {MeetingProcessor::partPrompt(2, 13), "prompts/part_2_13.txt", 17 + 1 + 5 + 2 + 936},
        {MeetingProcessor::mergePrompt(), "prompts/merge.txt", 1113},
    };
    for (const auto &c : cases) {
        const QByteArray bytes = c.sent.toUtf8();
        EXPECT_EQ(bytes, fixture(QString::fromLatin1(c.golden))) << c.golden;
        EXPECT_EQ(bytes.size(), c.bytes) << c.golden;
        EXPECT_FALSE(bytes.endsWith('\n')) << c.golden;
    }
    EXPECT_TRUE(MeetingProcessor::partPrompt(2, 13).startsWith(
        QStringLiteral("Tu lis la partie 2 sur 13 de la transcription")));
}

// Answers are numbered from 1 with the total, each under its own heading line, separated by a
// blank line, with nothing after the last.
TEST(SummaryPrompts, MergeTextOfTwoAnswers)
{
    EXPECT_EQ(MeetingProcessor::mergeText({QStringLiteral("{\"a\":1}"), QStringLiteral("{\"b\":2}")}),
        QStringLiteral("Partie 1 sur 2 :\n{\"a\":1}\n\nPartie 2 sur 2 :\n{\"b\":2}"));
}

} // namespace
