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
    // This builds the state a retry finds: a meeting still processing, with an old title, summary
    // and note. Tests call `earlier()` once for the meeting and again for the expected copy.
    // Comparing whole meetings then shows exactly which fields `complete` changed.
    Meeting meeting = sampleMeeting(QStringLiteral("Ancien titre"));
    // A fixed id keeps the meeting and its expected copy equal on id, whatever `sampleMeeting`
    // sets.
    meeting.id = QUuid(QStringLiteral("6F1C2B3A-4D5E-4F60-8172-93A4B5C6D7E8"));
    meeting.status = meeting_status::processing;
    meeting.summary = {QStringLiteral("Ancien point")};
    meeting.note = QStringLiteral("Le son des participants n'a pas été capté.");
    return meeting;
}

// Every failure in these tests gets this note, except the daily limit, which has its own.
const QString generic
    = QStringLiteral("Transcription faite, mais le résumé n'a pas pu être rédigé. Réessaie.");

TEST(SummaryCompletion, AnswersThatAreNotAnObjectOrFailuresKeepTheMeetingAndSayWhy)
{
    // Text that is not JSON, a JSON array, a relay failure, and a wait given up (a failure with
    // nullopt) all end the same way. Only status and note change, and the earlier title and
    // summary remain.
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
    // "Toi " at the very start of a summary or decision point becomes "Tu ", with the verb left as
    // written; action names are not rewritten. The last case shows what stays unchanged: a leading
    // space, "TOI", and a bare "Toi" with nothing after it. "Toinette" is also kept. Null items
    // and null keys count as absent, and an action without "quoi" keeps an empty one.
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
        // A summary without a title still counts as done.
        EXPECT_EQ(meeting.status, meeting_status::done) << c.what;
        // A key the answer lacks empties its field, replacing "Ancien titre", so nothing from the
        // earlier summary survives a success.
        EXPECT_EQ(meeting.title, c.title) << c.what;
        EXPECT_EQ(meeting.summary, c.summary) << c.what;
        EXPECT_EQ(meeting.decisions, c.decisions) << c.what;
        EXPECT_EQ(meeting.actions, c.actions) << c.what;
        // A success leaves the earlier note in place.
        EXPECT_EQ(meeting.note, earlier().note) << c.what;
        EXPECT_EQ(meeting.lines, earlier().lines) << c.what;
    }
}

// An answer where one key is of the wrong kind keeps everything else it holds: that key's field
// is empty, the meeting is done, its note is untouched, and the log says what was left out.
TEST(SummaryCompletion, AMistypedKeyLeavesItsFieldEmptyAndTheRestStands)
{
    const QList<MeetingAction> relire{{QStringLiteral("Toi"), QStringLiteral("Relire"), false}};
    const struct {
        const char *what;
        const char *answer;
        QString title;
        QStringList summary;
        QStringList decisions;
        QList<MeetingAction> actions;
        // Reasons within the single log line are joined with " ; ", in key order.
        QString logged;
    } cases[] = {
        {"decisions a text",
            R"({"titre":"Bêta","resume":["Toi prépares la démo"],"decisions":"on garde la date",)"
            R"("actions":[{"qui":"Toi","quoi":"Relire"}]})",
            QStringLiteral("Bêta"), {QStringLiteral("Tu prépares la démo")}, {}, relire,
            QStringLiteral("« decisions » n'est pas une liste")},
        {"title a number", R"({"titre":5,"resume":["a"]})", QString(), {QStringLiteral("a")}, {}, {},
            QStringLiteral("« titre » n'est pas un texte")},
        {"points of other kinds", R"({"titre":"T","resume":["a",3],"decisions":["d"]})", QStringLiteral("T"),
            {}, {QStringLiteral("d")}, {}, QStringLiteral("« resume » contient autre chose que du texte")},
        {"actions not objects", R"({"titre":"T","actions":["Relire"]})", QStringLiteral("T"), {}, {}, {},
            QStringLiteral("« actions » contient autre chose que des actions")},
        {"actions not a list", R"({"titre":"T","actions":{"qui":"Toi"}})", QStringLiteral("T"), {}, {}, {},
            QStringLiteral("« actions » n'est pas une liste")},
        {"who not a text", R"({"titre":"T","actions":[{"qui":["Toi"],"quoi":"Relire"}]})",
            QStringLiteral("T"), {}, {}, {{QString(), QStringLiteral("Relire"), false}},
            QStringLiteral("« qui » n'est pas un texte dans une action")},
        {"an action with neither half readable",
            R"({"titre":"T","actions":[{"qui":3,"quoi":[]},{},{"qui":"Toi","quoi":"Relire"}]})",
            QStringLiteral("T"), {}, {}, relire,
            QStringLiteral(
                "« qui » n'est pas un texte dans une action ; « quoi » n'est pas un texte dans une action")},
        {"two keys wrong", R"({"titre":[],"resume":{},"actions":[{"qui":"Toi","quoi":"Relire"}]})", QString(),
            {}, {}, relire, QStringLiteral("« titre » n'est pas un texte ; « resume » n'est pas une liste")},
    };
    for (const auto &c : cases) {
        // The trace labels every failure in the pass, the log check included.
        SCOPED_TRACE(c.what);
        Meeting meeting = earlier();
        // Built inside the loop, so each case's capture holds only that case's lines.
        const test_support::LogLines log("parlio.meeting");
        MeetingProcessor::complete(meeting, Outcome(QString::fromUtf8(c.answer)));
        Meeting expected = earlier();
        expected.status = meeting_status::done;
        expected.title = c.title;
        expected.summary = c.summary;
        expected.decisions = c.decisions;
        expected.actions = c.actions;
        EXPECT_EQ(meeting, expected);
        // Exactly one line per `complete`, with "lu en partie" marking a summary that was kept.
        EXPECT_EQ(
            log.lines(), QStringList{QStringLiteral("Parlio : résumé lu en partie (") + c.logged + u')'});
    }
    // The same mistyped decisions with nothing else that reads: no summary came back.
    Meeting meeting = earlier();
    // Both keys mistyped, so nothing reads: a partial summary needs at least one key that does.
    MeetingProcessor::complete(
        meeting, Outcome(QStringLiteral(R"({"resume":7,"decisions":"on garde la date"})")));
    EXPECT_EQ(meeting.status, meeting_status::failed);
    EXPECT_EQ(meeting.note, generic);
    EXPECT_EQ(meeting.summary, earlier().summary);
}

// An object where none of the four keys reads as asked is no summary: the meeting fails with
// the note that asks to try again, keeps what it had, and the log says what was wrong.
TEST(SummaryCompletion, AnAnswerOfTheWrongShapeFailsTheMeeting)
{
    // An object where no key reads fails the meeting. A null key counts as absent, so all-null
    // reads like `{}` and logs "aucune des clés attendues". Otherwise each mistyped key is logged
    // under "illisible".
    const struct {
        const char *what;
        const char *answer;
        QString logged;
    } cases[] = {
        {"title not a text", R"({"titre":5})", QStringLiteral("« titre » n'est pas un texte")},
        {"points not a list", R"({"resume":"pas une liste","decisions":null})",
            QStringLiteral("« resume » n'est pas une liste")},
        {"decisions of other kinds", R"({"decisions":[1,null,{}]})",
            QStringLiteral("« decisions » contient autre chose que du texte")},
        {"actions not objects", R"({"actions":["Relire"]})",
            QStringLiteral("« actions » contient autre chose que des actions")},
        {"every key of the wrong kind",
            R"({"titre":["T"],"resume":"a","decisions":3,"actions":{"qui":"Toi"}})",
            QStringLiteral("« titre » n'est pas un texte ; « resume » n'est pas une liste ; « decisions » "
                           "n'est pas une liste ; « actions » n'est pas une liste")},
        {"none of the keys", R"({"texte":"Voici le résumé"})", QStringLiteral("aucune des clés attendues")},
        {"an empty object", "{}", QStringLiteral("aucune des clés attendues")},
        {"every key null", R"({"titre":null,"resume":null,"decisions":null,"actions":null})",
            QStringLiteral("aucune des clés attendues")},
    };
    for (const auto &c : cases) {
        Meeting meeting = earlier();
        const test_support::LogLines log("parlio.meeting");
        MeetingProcessor::complete(meeting, Outcome(QString::fromUtf8(c.answer)));
        Meeting expected = earlier();
        expected.status = meeting_status::failed;
        expected.note = generic;
        // Only status and note differ from the earlier meeting; its title, summary, decisions and
        // actions are kept.
        EXPECT_EQ(meeting, expected) << c.what;
        EXPECT_EQ(log.lines(), QStringList{QStringLiteral("Parlio : résumé illisible (") + c.logged + u')'})
            << c.what;
    }
}

TEST(SummaryCompletion, AnAnswerWithoutEndIsCutNotRefused)
{
    // 5000 points shrink to 100. The last one kept is "point 99", so the first 100 stay, in order.
    QJsonArray many;
    for (int i = 0; i < 5000; ++i)
        many.append(QStringLiteral("point %1").arg(i));
    QJsonArray manyActions;
    // Only the first action's text is long: 20000 'q', cut to 10000. The 5000 actions are cut to
    // 100.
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
    // Cutting is not failing: the oversized answer still leaves the meeting done.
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
