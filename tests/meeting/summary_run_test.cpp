// The summary's requests against a scripted relay whose pauses end at once: what is sent,
// what the user is shown, and how long it waits.
#include "summary_script.h"

#include <gtest/gtest.h>

namespace {

using namespace meeting_test;
using std::chrono::seconds;

// The step reported when no step is shown any more; the runs below end with it.
const std::optional<QString> none;
std::optional<QString> step(const char *text)
{
    return QString::fromUtf8(text);
}

// Failures shared by the tests and put into the script's map by request number.
const RelayFailure busy = RelayFailure::busy();
const RelayFailure tooLong = RelayFailure::tooLong();

// Lines whose estimate is about `estimate`, in lines of 350 characters (100 each).
QStringList linesOf(qint64 estimate)
{
    // 349 letters plus the line feed they are joined with make 350 characters, which estimate at
    // 100; 12,000 thus gives 120 lines.
    return plainLines(int(estimate / 100), 349);
}

// Three lines of 20 letters fit the budget: one request with the single prompt and the lines
// joined by line feeds, no pause, and only the cleared step.
TEST(Summarize, AWholeTranscriptWithinTheBudgetIsOneRequest)
{
    const QStringList lines = plainLines(3, 20);
    SummaryScript script;
    const auto outcome = script.run(lines);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome.value(), script.answer);
    ASSERT_EQ(script.calls.size(), 1);
    EXPECT_EQ(script.calls[0].first, MeetingProcessor::singlePrompt());
    EXPECT_EQ(script.calls[0].second, lines.join(u'\n'));
    EXPECT_TRUE(script.pauses.isEmpty());
    EXPECT_EQ(script.steps, (QList<std::optional<QString>>{none}));
}

TEST(Summarize, TheBudgetIsSentWholeAndOneMoreIsSplit)
{
    // One line of 15,750 characters is 4,500; a second line of one character and its line
    // feed brings the whole text to 15,752 characters, 4,501.
    SummaryScript within;
    ASSERT_TRUE(within.run({QString(15750, u'a')}));
    EXPECT_EQ(within.calls.size(), 1);
    SummaryScript over;
    // 15,749 letters, the line feed and b make 15,751 characters, an estimate of 4,501, one over,
    // so two parts and a merge.
    ASSERT_TRUE(over.run({QString(15749, u'a'), QStringLiteral("b")}));
    EXPECT_EQ(over.calls.size(), 3) << "two parts and the merge";
}

TEST(Summarize, ThreePartsThenTheMergeEachAfterAPause)
{
    // 120 lines of 100 each; at 4,500 a part holds 45 lines, so the parts have 45, 45 and 30
    // lines.
    const QStringList lines = linesOf(12000);
    const QList<QStringList> parts = MeetingProcessor::blocks(lines, MeetingProcessor::summaryBudget);
    ASSERT_EQ(parts.size(), 3);
    SummaryScript script;
    ASSERT_TRUE(script.run(lines));
    EXPECT_EQ(script.steps,
        (QList<std::optional<QString>>{step("partie 1 sur 3"), step("partie 2 sur 3"), step("partie 3 sur 3"),
            step("mise en commun"), none}));
    // Three pauses of 61 seconds for four requests: the first part goes without one.
    EXPECT_EQ(script.pauses, (QList<std::chrono::nanoseconds>{seconds(61), seconds(61), seconds(61)}));
    ASSERT_EQ(script.calls.size(), 4);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(script.calls[k].first, MeetingProcessor::partPrompt(k + 1, 3));
        EXPECT_EQ(script.calls[k].second, parts[k].join(u'\n'));
    }
    EXPECT_EQ(script.calls[3].first, MeetingProcessor::mergePrompt());
    EXPECT_EQ(
        script.calls[3].second, MeetingProcessor::mergeText({script.answer, script.answer, script.answer}));
}

TEST(Summarize, ABusyServiceIsAskedThreeTimesMoreThenGivenUp)
{
    const QStringList lines = plainLines(3, 20);
    SummaryScript script;
    // Requests 1 to 4 all fail busy: the first try and three retries, each retry after a pause and
    // announced by a step that is then cleared.
    script.failures = {{1, busy}, {2, busy}, {3, busy}, {4, busy}};
    const auto outcome = script.run(lines);
    ASSERT_FALSE(outcome);
    EXPECT_EQ(outcome.failure(), SummaryFailure{busy});
    EXPECT_EQ(script.calls.size(), 4);
    EXPECT_EQ(script.pauses.size(), 3);
    EXPECT_EQ(script.steps,
        (QList<std::optional<QString>>{step("nouvel essai dans une minute"), none,
            step("nouvel essai dans une minute"), none, step("nouvel essai dans une minute"), none, none}));
    Meeting meeting;
    meeting.note = QStringLiteral("Le son des participants n'a pas été capté.");
    // complete replaces the earlier note with the failure message, whatever that note said.
    MeetingProcessor::complete(meeting, outcome);
    EXPECT_EQ(meeting.note,
        QStringLiteral("Transcription faite, mais le résumé n'a pas pu être rédigé. Réessaie."));

    SummaryScript once;
    once.failures = {{1, busy}};
    ASSERT_TRUE(once.run(lines));
    EXPECT_EQ(once.calls.size(), 2);
    // A retry resends the same instructions and text.
    EXPECT_EQ(once.calls[1], once.calls[0]);
}

TEST(Summarize, ARequestRefusedAsTooLongGoesInHalvesAfterAPause)
{
    // 30 lines with an estimate of 3,000 in all, refused on the first request.
    const QStringList lines = linesOf(3000);
    ASSERT_EQ(MeetingProcessor::sizeEstimate(lines.join(u'\n')), 3000);
    SummaryScript script;
    script.failures = {{1, tooLong}};
    ASSERT_TRUE(script.run(lines));
    ASSERT_GE(script.calls.size(), 4);
    QStringList sent;
    // The calls between the refused first one and the merge are the halves: each is within 1,500
    // with its line feed, and together they give the whole text in order.
    for (qsizetype i = 1; i + 1 < script.calls.size(); ++i) {
        EXPECT_LE(MeetingProcessor::sizeEstimate(script.calls[i].second + u'\n'), 1500);
        sent.append(script.calls[i].second);
    }
    EXPECT_EQ(sent.join(u'\n'), lines.join(u'\n'));
    EXPECT_EQ(script.calls.last().first, MeetingProcessor::mergePrompt());
    // The first part waits too: every request follows the one before by a pause.
    EXPECT_EQ(script.pauses.size(), script.calls.size() - 1);
}

TEST(Summarize, APartRefusedAsTooLongBecomesTwoAndTheCountGrows)
{
    const QStringList lines = linesOf(12000);
    SummaryScript script;
    // Request 2, part 2 of 3, is refused: it is split in two, the total becomes 4 and part 2 is
    // sent again under the new count.
    script.failures = {{2, tooLong}};
    ASSERT_TRUE(script.run(lines));
    EXPECT_EQ(script.steps,
        (QList<std::optional<QString>>{step("partie 1 sur 3"), step("partie 2 sur 3"), step("partie 2 sur 4"),
            step("partie 3 sur 4"), step("partie 4 sur 4"), step("mise en commun"), none}));
    EXPECT_EQ(script.calls[2].first, MeetingProcessor::partPrompt(2, 4));
    // The two halves joined with a line feed give back the refused part's text.
    EXPECT_EQ(script.calls[2].second + u'\n' + script.calls[3].second, script.calls[1].second);
}

TEST(Summarize, WhatCannotBeSplitOrWaitedForEndsAtOnce)
{
    struct Case {
        const char *what;
        QStringList lines;
        QMap<int, RelayFailure> failures;
        bool pausesFail;
        SummaryFailure failure;
        qsizetype calls;
    };
    // calls counts the requests made before the end: a single line cannot be halved, the daily
    // limit is not retried, and a given-up pause ends with no failure value; 9,000 makes two
    // parts, so the merge is request 3 and fails busy through request 6.
    const Case cases[] = {
        {"one line refused as too long", {QStringLiteral("une seule ligne")}, {{1, tooLong}}, false,
            {tooLong}, 1},
        {"a line above the budget refused", {QString(20000, u'a')}, {{1, tooLong}}, false, {tooLong}, 1},
        {"the daily limit", plainLines(3, 20), {{1, RelayFailure::dailyLimit()}}, false,
            {RelayFailure::dailyLimit()}, 1},
        {"a wait given up", plainLines(3, 20), {{1, busy}}, true, {std::nullopt}, 1},
        {"a wait before a part given up", linesOf(12000), {}, true, {std::nullopt}, 1},
        {"the merge busy four times", linesOf(9000), {{3, busy}, {4, busy}, {5, busy}, {6, busy}}, false,
            {busy}, 6},
    };
    for (const Case &c : cases) {
        SummaryScript script;
        script.failures = c.failures;
        script.pausesFail = c.pausesFail;
        const auto outcome = script.run(c.lines);
        ASSERT_FALSE(outcome) << c.what;
        EXPECT_EQ(outcome.failure(), c.failure) << c.what;
        EXPECT_EQ(script.calls.size(), c.calls) << c.what;
        // Whatever the end, the last step reported clears the display.
        EXPECT_EQ(script.steps.last(), none) << c.what;
    }
}

TEST(Summarize, ALineAboveTheBudgetAloneIsSentWithoutStepOrPause)
{
    // 20,000 letters estimate above the budget but, as one line, cannot be split, so the line goes
    // once with the single prompt.
    SummaryScript script;
    ASSERT_TRUE(script.run({QString(20000, u'a')}));
    ASSERT_EQ(script.calls.size(), 1);
    EXPECT_EQ(script.calls[0].first, MeetingProcessor::singlePrompt());
    EXPECT_TRUE(script.pauses.isEmpty());
    for (const std::optional<QString> &shown : script.steps)
        EXPECT_EQ(shown, none);
}

} // namespace
