// --summarysplittest: how the meeting summary cuts a long transcript into parts that fit one
// request, and how it answers a relay that refuses a request as too long or is busy. No
// network: the relay is scripted in memory, its pauses end at once, nothing is written.
#include "checks/check_app.h"
#include "checks/console.h"
#include "checks/relay_words.h"
#include "checks/summary_split_check.h"

#include "audio/text_rules_unicode.h"
#include "meeting/meeting_processor.h"

#include <QMap>
#include <QMutex>
#include <QMutexLocker>

#include <qcorotask.h>

#include <memory>

namespace checks {

namespace {

// Six lines of very different lengths, from "Ok." to about ninety characters, so that rows built
// from them give blocks of uneven size.
const QStringList sentences = {
    QStringLiteral("On fait le point sur le planning de la semaine et sur les rendez-vous clients de jeudi."),
    QStringLiteral("Je propose qu'on décale la présentation à vendredi, le temps de finir les maquettes."),
    QStringLiteral("D'accord. Pense à envoyer le lien de la réunion d'équipe à Camille avant ce soir."),
    QStringLiteral(
        "Les premiers retours sont bons, il reste à simplifier l'inscription sur la page d'accueil."),
    QStringLiteral("Ok."),
    QStringLiteral("Je m'en occupe demain matin et je te fais un retour dans la journée."),
};

// Every request that the scenario does not script to fail gets this same answer.
const QString cannedAnswer = QStringLiteral(R"({"titre":"essai","resume":[],"decisions":[],"actions":[]})");

// n rows 9 s apart, the two sides taking turns.
QStringList rows(int n)
{
    // Row i is stamped at 9·i seconds, with even rows spoken by "Toi" and odd rows by
    // "Participants". Since 7 leaves 1 when divided by 6, (7·i) % 6 equals i % 6, so the sentences
    // cycle in order: row 7 takes sentence 1.
    QStringList lines;
    for (int i = 0; i < n; ++i)
        lines.append(meetingClock(9.0 * i) + u' '
            + (i % 2 == 0 ? QStringLiteral("Toi") : QStringLiteral("Participants")) + QStringLiteral(" : ")
            + sentences[(7 * i) % 6]);
    return lines;
}

QString longLine()
{
    // 35 characters repeated 600 times give one line of 21000 characters with no line break, so
    // the block builder has no line boundary inside it where it could split.
    return QStringLiteral("Une très longue phrase sans pause. ").repeated(600);
}

qint64 estimate(const QStringList &lines)
{
    // The rows are joined with newlines, as the whole transcript is, so that whole transcripts and
    // single blocks are measured the same way.
    return MeetingProcessor::sizeEstimate(lines.join(u'\n'));
}

// The relay of one scenario: its requests, the steps shown and the pauses made.
struct Script {
    // Guards every field below; each of the three callbacks takes it before touching the record.
    QMutex lock;
    // One (system prompt, text) pair per request, in the order the processor sent them.
    QList<std::pair<QString, QString>> calls;
    QStringList steps;
    // Keyed by the 1-based number of the request that must fail. Any request not listed gets the
    // canned answer.
    QMap<int, RelayFailure> failures;
    int pauses = 0;
};

// Wraps a result that is already known in the task type the processor awaits, so no request ever
// goes over the network.
QCoro::Task<Relay::Result<QString>> answered(Relay::Result<QString> result)
{
    co_return result;
}

// The pause ends at once with true. The count kept in Script is its only trace.
QCoro::Task<bool> pausedAtOnce()
{
    co_return true;
}

struct Run {
    std::shared_ptr<Script> script;
    bool ok = false;
};

Run run(const QStringList &lines, QMap<int, RelayFailure> failures)
{
    auto script = std::make_shared<Script>();
    script->failures = std::move(failures);
    const MeetingProcessor::Ask ask = [script](QString system, QString text) {
        QMutexLocker locked(&script->lock);
        script->calls.append({system, text});
        // The count is read after the append, so the first request is number 1: with {1, tooLong}
        // only the first request fails and every later one gets the canned answer.
        const auto failure = script->failures.constFind(int(script->calls.size()));
        if (failure != script->failures.constEnd())
            return answered(*failure);
        return answered(cannedAnswer);
    };
    const MeetingProcessor::Progress progress = [script](std::optional<QString> step) {
        QMutexLocker locked(&script->lock);
        if (step)
            script->steps.append(*step);
    };
    const MeetingProcessor::Pause pause = [script](std::chrono::nanoseconds) {
        QMutexLocker locked(&script->lock);
        ++script->pauses;
        return pausedAtOnce();
    };
    // The result shares the script, so the calls, steps and pauses can still be read after the
    // summary has ended.
    Run result{script};
    // waitFor drives the summary to its end before run returns. The lambda's parameters are taken
    // by value, so the callbacks live as long as the coroutine, and the outcome is written back
    // through the pointer.
    QCoro::waitFor([](QStringList lines, MeetingProcessor::Progress progress, MeetingProcessor::Ask ask,
                       MeetingProcessor::Pause pause, bool *ok) -> QCoro::Task<> {
        QCoro::Task<MeetingProcessor::SummaryOutcome> summary = MeetingProcessor::summarize(
            std::move(lines), std::move(progress), std::move(ask), std::move(pause));
        const MeetingProcessor::SummaryOutcome outcome = co_await std::move(summary);
        *ok = outcome.ok();
    }(lines, progress, ask, pause, &result.ok));
    return result;
}

// Gives the text of a success or the name of a failure, for the line each check prints.
QString rendering(const Relay::Result<QString> &result)
{
    if (result)
        return result.value();
    return failureName(result.failure());
}

QString stepsText(const QStringList &steps)
{
    return steps.join(QStringLiteral(" · "));
}

void blockTable(int n, int &failures)
{
    const QStringList lines = rows(n);
    const QString full = lines.join(u'\n');
    const qint64 e = estimate(lines);
    const QList<QStringList> blocks = MeetingProcessor::blocks(lines, MeetingProcessor::summaryBudget);
    // Same test as e > summaryBudget: a transcript whose estimate is exactly at the budget stays a
    // single request.
    const bool split = e >= MeetingProcessor::summaryBudget + 1;
    printLine(QStringLiteral("TRANSCRIPTION %1 lignes : %2 caractères, ≈ %3 jetons → %4")
                  .arg(n)
                  .arg(text_rules::characterCount(full))
                  .arg(e)
                  .arg(split ? QStringLiteral("%1 parties + mise en commun").arg(blocks.size())
                             : QStringLiteral("une seule requête (comme avant)")));
    qint64 largest = 0;
    qsizetype before = 0;
    QStringList joined;
    for (qsizetype k = 0; k < blocks.size(); ++k) {
        const qint64 size = estimate(blocks[k]);
        largest = std::max(largest, size);
        if (split)
            printLine(QStringLiteral("  BLOC %1 : lignes %2 à %3 (%4 lignes), ≈ %5 jetons")
                          .arg(k + 1)
                          .arg(before + 1)
                          .arg(before + blocks[k].size())
                          .arg(blocks[k].size())
                          .arg(size));
        before += blocks[k].size();
        joined += blocks[k];
    }
    // Joining the blocks back together must give the rows exactly: no line lost, repeated,
    // reordered or cut.
    check(joined == lines, QStringLiteral("%1 lignes : toutes gardées, dans l'ordre, jamais coupées").arg(n),
        failures);
    check(largest <= MeetingProcessor::summaryBudget,
        QStringLiteral("%1 lignes : chaque bloc sous %2 jetons (max %3)")
            .arg(n)
            .arg(MeetingProcessor::summaryBudget)
            .arg(largest),
        failures);
}

// A 502 from the relay carries the upstream status in its body. Inside a 502, 413 must decode as
// too long and 429 as busy, while 500 stays a service failure carrying 502. A direct 429 is busy,
// and a 403 naming the daily cap is the daily limit. Each case must decode as a failure equal to
// the expected one.
void relayDecoding(int &failures)
{
    const struct {
        int status;
        const char *body;
        RelayFailure expected;
    } cases[] = {
        {502, R"({"erreur":"groq","statut":413})", RelayFailure::tooLong()},
        {502, R"({"erreur":"groq","statut":429})", RelayFailure::busy()},
        {502, R"({"erreur":"groq","statut":500})", RelayFailure::service(502)},
        {429, R"({})", RelayFailure::busy()},
        {403, R"({"erreur":"plafond_jour"})", RelayFailure::dailyLimit()},
    };
    for (const auto &c : cases) {
        const Relay::Result<QString> r = Relay::decode(c.status, QByteArray(c.body));
        check(!r && r.failure() == c.expected,
            QStringLiteral("relais %1 %2 → %3").arg(c.status).arg(QString::fromUtf8(c.body), rendering(r)),
            failures);
    }
}

void tooLongOnce(int &failures)
{
    const QStringList lines = rows(40);
    const QString full = lines.join(u'\n');
    const Run r = run(lines, {{1, RelayFailure::tooLong()}});
    const auto &calls = r.script->calls;
    // Printed as a count of characters, while the check itself compares the two sizes of the
    // strings.
    const qsizetype secondSize = calls.size() >= 2 ? text_rules::characterCount(calls[1].second) : 0;
    check(r.ok && calls.size() >= 2 && calls[1].second != full && calls[1].second.size() < full.size(),
        QStringLiteral("413 : 2e requête différente et plus courte (%1 caractères au lieu de %2)")
            .arg(secondSize)
            .arg(text_rules::characterCount(full)),
        failures);
    // Every request after the refused first one, minus the merge requests, is a part. Joined with
    // newlines, the parts must rebuild the transcript once and in order, and there must be at
    // least two of them.
    QStringList parts;
    for (qsizetype i = 1; i < calls.size(); ++i) {
        if (calls[i].first != MeetingProcessor::mergePrompt())
            parts.append(calls[i].second);
    }
    check(parts.size() >= 2 && parts.join(u'\n') == full,
        QStringLiteral(
            "413 : %1 parties, toutes les lignes une seule fois, dans l'ordre, puis mise en commun")
            .arg(parts.size()),
        failures);
    // Any later request with the single prompt and the full text would be the refused request sent
    // again unchanged.
    bool resent = false;
    for (qsizetype i = 1; i < calls.size(); ++i)
        resent = resent || (calls[i].first == MeetingProcessor::singlePrompt() && calls[i].second == full);
    check(!resent, QStringLiteral("413 : la requête refusée n'est jamais renvoyée telle quelle"), failures);
    printLine(QStringLiteral("       étapes affichées : ") + stepsText(r.script->steps));
}

void busyOnce(int &failures)
{
    const QStringList lines = rows(40);
    const QString full = lines.join(u'\n');
    const Run r = run(lines, {{1, RelayFailure::busy()}});
    const auto &calls = r.script->calls;
    // A busy relay is answered by one pause and one identical retry with the single prompt, so
    // exactly two requests are made.
    check(r.ok && calls.size() == 2 && calls[1].second == full
            && calls[1].first == MeetingProcessor::singlePrompt() && r.script->pauses == 1,
        QStringLiteral("429 : même requête renvoyée une fois, après l'attente (%1 requêtes, %2 attente)")
            .arg(calls.size())
            .arg(r.script->pauses),
        failures);
    bool announcedPart = false;
    for (const QString &step : r.script->steps)
        announcedPart = announcedPart || step.startsWith(QStringLiteral("partie"));
    check(!announcedPart, QStringLiteral("429 : pas de « partie », étapes : ") + stepsText(r.script->steps),
        failures);
}

void longMeetingPartTooLong(int &failures)
{
    // 400 rows are already split into parts, and the second request is refused as too long.
    const Run r = run(rows(400), {{2, RelayFailure::tooLong()}});
    QList<qint64> totals;
    for (const QString &step : r.script->steps) {
        bool whole = false;
        // The last space-separated word of a step, when it reads as a whole number, is taken as
        // the announced total of parts. The check wants that total to grow by exactly one, for
        // instance from 3 to 4, when one part is split again.
        const qint64 total = step.split(u' ').last().toLongLong(&whole);
        if (whole)
            totals.append(total);
    }
    const qint64 first = totals.isEmpty() ? 0 : totals.first();
    const qint64 last = totals.isEmpty() ? 0 : totals.last();
    check(r.ok && totals.size() >= 2 && last == first + 1,
        QStringLiteral("longue réunion, 413 sur la partie 2 : total %1 → %2 (%3)")
            .arg(first)
            .arg(last)
            .arg(stepsText(r.script->steps)),
        failures);
}

// With no failures scripted, no step may announce a part out of a total of one, whether the
// meeting is short, long, or a single line over the threshold.
void neverALonePart(int &failures)
{
    const std::pair<QString, QStringList> cases[] = {
        {QStringLiteral("réunion courte"), rows(40)},
        {QStringLiteral("longue réunion"), rows(400)},
        {QStringLiteral("ligne seule plus longue que le seuil"), {longLine()}},
    };
    for (const auto &[name, lines] : cases) {
        const Run r = run(lines, {});
        bool lone = false;
        for (const QString &step : r.script->steps)
            lone = lone || step.endsWith(QStringLiteral(" sur 1"));
        const QString shown
            = r.script->steps.isEmpty() ? QStringLiteral("aucune étape") : stepsText(r.script->steps);
        check(!lone, name + QStringLiteral(" : jamais « partie 1 sur 1 » (") + shown + u')', failures);
    }
}

} // namespace

// Runs the block tables for 40, 150 and 400 rows, then the scenarios in a fixed order, adding
// failed checks to one counter. The exit code is 1 when any check failed.
int summarySplitCheck()
{
    int failures = 0;
    for (const int n : {40, 150, 400})
        blockTable(n, failures);
    check(MeetingProcessor::blocks(rows(40), MeetingProcessor::summaryBudget).size() == 1,
        QStringLiteral("réunion courte : un seul bloc, résumé en une requête"), failures);
    const QList<QStringList> withLong
        = MeetingProcessor::blocks(QStringList{longLine()} + rows(3), MeetingProcessor::summaryBudget);
    check(!withLong.isEmpty() && withLong.first().size() == 1,
        QStringLiteral("ligne plus longue que le seuil : seule dans son bloc"), failures);
    relayDecoding(failures);
    tooLongOnce(failures);
    busyOnce(failures);
    longMeetingPartTooLong(failures);
    neverALonePart(failures);
    printLine(failures > 0 ? QStringLiteral("%1 ÉCHEC(S)").arg(failures) : QStringLiteral("TOUT EST BON"));
    return failures > 0 ? 1 : 0;
}

int runSummarySplitCheck(CheckStart start)
{
    // A console application object with no display: nothing here draws.
    const auto app = makeCheckApp(start.argc, start.argv, CheckDisplay::none);
    return summarySplitCheck();
}

} // namespace checks
