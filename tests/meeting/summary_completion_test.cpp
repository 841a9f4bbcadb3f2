// The meeting filled in from the model's answer, whatever the answer holds.
#include "meeting_test_support.h"

#include "meeting/meeting_processor.h"
#include "support/log_lines.h"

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
        {"empty slots the model left",
            R"({"titre":null,"resume":["a",null],"decisions":null,"actions":[null]})", QString(),
            {QStringLiteral("a")}, {}, {}},
        {"only the actions", R"({"actions":[{"qui":null,"quoi":"Relire"}]})", QString(), {}, {},
            {{QString(), QStringLiteral("Relire"), false}}},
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

// An answer that is an object but not the summary asked for is no summary: the meeting fails
// with the note that asks to try again, keeps what it had, and the log says what was wrong.
TEST(SummaryCompletion, AnAnswerOfTheWrongShapeFailsTheMeeting)
{
    const struct {
        const char *what;
        const char *answer;
        QString logged;
    } cases[] = {
        {"title not a text", R"({"titre":5,"resume":["a"]})", QStringLiteral("« titre » n'est pas un texte")},
        {"points not a list", R"({"titre":"T","resume":"pas une liste"})",
            QStringLiteral("« resume » n'est pas une liste")},
        {"decisions of other kinds", R"({"titre":"T","decisions":[1,null,{}]})",
            QStringLiteral("« decisions » contient autre chose que du texte")},
        {"actions not objects", R"({"titre":"T","actions":["Relire"]})",
            QStringLiteral("« actions » contient autre chose que des actions")},
        {"actions not a list", R"({"titre":"T","actions":{"qui":"Toi"}})",
            QStringLiteral("« actions » n'est pas une liste")},
        {"who not a text", R"({"titre":"T","actions":[{"qui":["Toi"],"quoi":"Relire"}]})",
            QStringLiteral("« qui » n'est pas un texte dans une action")},
        {"what not a text", R"({"titre":"T","actions":[{"qui":"Toi","quoi":3}]})",
            QStringLiteral("« quoi » n'est pas un texte dans une action")},
        {"none of the keys", R"({"texte":"Voici le résumé"})", QStringLiteral("aucune des clés attendues")},
        {"an empty object", "{}", QStringLiteral("aucune des clés attendues")},
    };
    for (const auto &c : cases) {
        Meeting meeting = earlier();
        const test_support::LogLines log("parlio.meeting");
        MeetingProcessor::complete(meeting, Outcome(QString::fromUtf8(c.answer)));
        Meeting expected = earlier();
        expected.status = meeting_status::failed;
        expected.note = generic;
        EXPECT_EQ(meeting, expected) << c.what;
        EXPECT_EQ(log.lines(), QStringList{QStringLiteral("Parlio : résumé illisible (") + c.logged + u')'})
            << c.what;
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
