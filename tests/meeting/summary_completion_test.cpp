// The meeting filled in from the model's answer, whatever the answer holds.
#include "meeting_test_support.h"

#include "meeting/meeting_processor.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

using namespace meeting_test;
using Outcome = MeetingProcessor::SummaryOutcome;

// A meeting summarised before, with a note, as a retry finds it.
Meeting earlier()
{
    Meeting meeting = sampleMeeting(QStringLiteral("Ancien titre"));
    meeting.id = QUuid(QStringLiteral("6F1C2B3A-4D5E-4F60-8172-93A4B5C6D7E8"));
    meeting.status = meeting_status::processing;
    meeting.summary = {QStringLiteral("Ancien point")};
    meeting.note = QStringLiteral("Le son des participants n'a pas été capté.");
    return meeting;
}

const QString generic
    = QStringLiteral("Transcription faite, mais le résumé n'a pas pu être rédigé. Réessaie.");

TEST(SummaryCompletion, AnswersThatAreNotAnObjectOrFailuresKeepTheMeetingAndSayWhy)
{
    const struct {
        const char *what;
        Outcome outcome;
        QString note;
    } cases[] = {
        {"not JSON", Outcome(QStringLiteral("Voici le résumé : {}")), generic},
        {"a JSON array", Outcome(QStringLiteral("[{\"titre\":\"x\"}]")), generic},
        {"daily limit", Outcome(SummaryFailure{RelayFailure::dailyLimit()}),
            QStringLiteral(
                "Transcription faite, mais la limite du jour est atteinte : le résumé sera rédigé si tu "
                "réessaies demain.")},
        {"offline", Outcome(SummaryFailure{RelayFailure::offline()}), generic},
        {"a wait given up", Outcome(SummaryFailure{std::nullopt}), generic},
    };
    for (const auto &c : cases) {
        Meeting meeting = earlier();
        MeetingProcessor::complete(meeting, c.outcome);
        Meeting expected = earlier();
        expected.status = meeting_status::failed;
        expected.note = c.note;
        EXPECT_EQ(meeting, expected) << c.what;
    }
}

TEST(SummaryCompletion, EachKeyFillsItsFieldOrLeavesItEmpty)
{
    const struct {
        const char *what;
        const char *answer;
        QString title;
        QStringList summary;
        QStringList decisions;
        QList<MeetingAction> actions;
    } cases[] = {
        {"complete",
            R"({"titre":"Bêta","resume":["Toi prépare la démo","Toinette relit"],"decisions":["Toi valides"],)"
            R"("actions":[{"qui":"Toi","quoi":"Envoyer le lien"},{"qui":"Claire"}]})",
            QStringLiteral("Bêta"), {QStringLiteral("Tu prépare la démo"), QStringLiteral("Toinette relit")},
            {QStringLiteral("Tu valides")},
            {{QStringLiteral("Toi"), QStringLiteral("Envoyer le lien"), false},
                {QStringLiteral("Claire"), QString(), false}}},
        {"no title", R"({"resume":["a"]})", QString(), {QStringLiteral("a")}, {}, {}},
        {"a list with one non-text",
            R"({"titre":3,"resume":["a",1],"decisions":"b","actions":[{"qui":"x"},2]})", QString(), {}, {},
            {}},
        {"only the start of a point changes", R"({"resume":[" Toi et moi","TOI ici","Toi"]})", QString(),
            {QStringLiteral(" Toi et moi"), QStringLiteral("TOI ici"), QStringLiteral("Toi")}, {}, {}},
    };
    for (const auto &c : cases) {
        Meeting meeting = earlier();
        MeetingProcessor::complete(meeting, Outcome(QString::fromUtf8(c.answer)));
        EXPECT_EQ(meeting.status, meeting_status::done) << c.what;
        EXPECT_EQ(meeting.title, c.title) << c.what;
        EXPECT_EQ(meeting.summary, c.summary) << c.what;
        EXPECT_EQ(meeting.decisions, c.decisions) << c.what;
        EXPECT_EQ(meeting.actions, c.actions) << c.what;
        EXPECT_EQ(meeting.note, earlier().note) << c.what;
        EXPECT_EQ(meeting.lines, earlier().lines) << c.what;
    }
}

TEST(SummaryCompletion, AnAnswerWithoutEndIsCutNotRefused)
{
    QJsonArray many;
    for (int i = 0; i < 5000; ++i)
        many.append(QStringLiteral("point %1").arg(i));
    QJsonArray manyActions;
    for (int i = 0; i < 5000; ++i)
        manyActions.append(QJsonObject{{QStringLiteral("qui"), QStringLiteral("Toi")},
            {QStringLiteral("quoi"), QString(i == 0 ? 20000 : 20, u'q')}});
    // Accents as combining marks: the cut falls between characters, never inside one.
    const QString longTitle = QStringLiteral("e\u0301").repeated(30000);
    const QJsonObject answer{{QStringLiteral("titre"), longTitle}, {QStringLiteral("resume"), many},
        {QStringLiteral("decisions"), QJsonArray{QString(3'000'000, u'd')}},
        {QStringLiteral("actions"), manyActions}};
    Meeting meeting = earlier();
    MeetingProcessor::complete(meeting, Outcome(QString::fromUtf8(QJsonDocument(answer).toJson())));
    EXPECT_EQ(meeting.status, meeting_status::done);
    EXPECT_EQ(meeting.title, QStringLiteral("e\u0301").repeated(10000));
    ASSERT_EQ(meeting.summary.size(), 100);
    EXPECT_EQ(meeting.summary.last(), QStringLiteral("point 99"));
    ASSERT_EQ(meeting.decisions.size(), 1);
    EXPECT_EQ(meeting.decisions[0].size(), 10000);
    ASSERT_EQ(meeting.actions.size(), 100);
    EXPECT_EQ(meeting.actions[0].what.size(), 10000);
}

} // namespace
