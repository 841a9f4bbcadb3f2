// The summary's requests: one for a transcript that fits, else parts a pause apart and a
// merge, with the retries of a busy service and the halving of a request refused as too long.
#include "meeting/meeting_processor.h"

#include <deque>

namespace {

using Outcome = MeetingProcessor::SummaryOutcome;
using Kind = RelayFailure::Kind;

// Retries after the first try. With 3, a busy service is asked at most four times for one request
// before its failure is returned.
constexpr int maxRetries = 3;

// Carries no relay failure, which complete() reads as an interrupted wait. It is returned whenever
// a pause answers false.
const SummaryFailure givenUp{std::nullopt};

QString busyNotice()
{
    return QStringLiteral("nouvel essai dans une minute");
}

// Taking the callable by value puts a copy in the coroutine frame, which lives until the wait
// ends.
QCoro::Task<bool> pauseOnce(MeetingProcessor::Pause pause)
{
    QCoro::Task<bool> waiting = pause(MeetingProcessor::summaryPause);
    co_return co_await std::move(waiting);
}

QCoro::Task<Relay::Result<QString>> askOnce(MeetingProcessor::Ask ask, QString system, QString text)
{
    QCoro::Task<Relay::Result<QString>> asking = ask(std::move(system), std::move(text));
    co_return co_await std::move(asking);
}

// The partial answers merged into one, a pause before each try.
QCoro::Task<Outcome> merge(QStringList partials, MeetingProcessor::Progress progress,
    MeetingProcessor::Ask ask, MeetingProcessor::Pause pause)
{
    progress(QStringLiteral("mise en commun"));
    const QString text = MeetingProcessor::mergeText(partials);
    // Every try waits a pause first, the first one included. Busy and TooLong are both asked again
    // with the same text, up to maxRetries retries.
    for (int retries = 0;; ++retries) {
        QCoro::Task<bool> waiting = pauseOnce(pause);
        if (!co_await std::move(waiting))
            co_return givenUp;
        QCoro::Task<Relay::Result<QString>> asking = askOnce(ask, MeetingProcessor::mergePrompt(), text);
        const Relay::Result<QString> answer = co_await std::move(asking);
        if (answer)
            co_return answer.value();
        const RelayFailure failure = answer.failure();
        const bool again = failure.kind == Kind::Busy || failure.kind == Kind::TooLong;
        if (!again || retries >= maxRetries)
            co_return SummaryFailure{failure};
    }
}

// The parts one after the other, a pause before each request but (unless `waitFirst`) the
// first; a lone part is sent as the whole transcript and needs no merge.
QCoro::Task<Outcome> inParts(QList<QStringList> parts, MeetingProcessor::Progress progress,
    MeetingProcessor::Ask ask, MeetingProcessor::Pause pause, bool waitFirst)
{
    std::deque<QStringList> queue(parts.begin(), parts.end());
    QStringList partials;
    int busy = 0;
    bool first = true;
    while (!queue.empty()) {
        // Parts done plus parts queued. From 3 parts with one done, this reads "partie 2 sur 3".
        // If part 2 is then halved, the count becomes 4.
        const qsizetype count = partials.size() + static_cast<qsizetype>(queue.size());
        const qsizetype number = partials.size() + 1;
        if (count >= 2)
            progress(QStringLiteral("partie ") + QString::number(number) + QStringLiteral(" sur ")
                + QString::number(count));
        else
            progress(std::nullopt);
        // Only the very first request goes without a pause, unless waitFirst. Each later one,
        // retries after Busy included, waits at the top of the loop.
        if (!first || waitFirst) {
            QCoro::Task<bool> waiting = pauseOnce(pause);
            if (!co_await std::move(waiting))
                co_return givenUp;
        }
        first = false;

        // count is 1 only when one part was queued and nothing is done yet. Its answer is then the
        // summary itself, with no merge.
        const QString system
            = count == 1 ? MeetingProcessor::singlePrompt() : MeetingProcessor::partPrompt(number, count);
        QCoro::Task<Relay::Result<QString>> asking = askOnce(ask, system, queue.front().join(u'\n'));
        const Relay::Result<QString> answer = co_await std::move(asking);
        if (answer) {
            if (count == 1)
                co_return answer.value();
            partials.append(answer.value());
            queue.pop_front();
            busy = 0;
            continue;
        }
        const RelayFailure failure = answer.failure();
        // busy counts the current part's busy answers in a row and goes back to 0 after a success.
        // So each part gets up to four tries.
        if (failure.kind == Kind::Busy) {
            if (busy >= maxRetries)
                co_return SummaryFailure{failure};
            ++busy;
            continue;
        }
        // A part of 5 lines becomes parts of 2 and 3 lines at the front of the queue, first half
        // first, so meeting order is kept. A lone line cannot be halved and fails.
        if (failure.kind == Kind::TooLong) {
            const QStringList part = queue.front();
            if (part.size() < 2)
                co_return SummaryFailure{failure};
            queue.pop_front();
            queue.push_front(part.mid(part.size() / 2));
            queue.push_front(part.first(part.size() / 2));
            continue;
        }
        co_return SummaryFailure{failure};
    }
    QCoro::Task<Outcome> merging
        = merge(std::move(partials), std::move(progress), std::move(ask), std::move(pause));
    co_return co_await std::move(merging);
}

// The whole transcript in one request, asked again while the service is busy.
QCoro::Task<Outcome> whole(QStringList lines, qint64 estimate, MeetingProcessor::Progress progress,
    MeetingProcessor::Ask ask, MeetingProcessor::Pause pause)
{
    const QString text = lines.join(u'\n');
    for (int retries = 0;; ++retries) {
        QCoro::Task<Relay::Result<QString>> asking = askOnce(ask, MeetingProcessor::singlePrompt(), text);
        const Relay::Result<QString> answer = co_await std::move(asking);
        if (answer)
            co_return answer.value();
        const RelayFailure failure = answer.failure();
        if (failure.kind == Kind::Busy) {
            if (retries >= maxRetries)
                co_return SummaryFailure{failure};
            progress(busyNotice());
            QCoro::Task<bool> waiting = pauseOnce(pause);
            const bool waited = co_await std::move(waiting);
            progress(std::nullopt);
            if (!waited)
                co_return givenUp;
            continue;
        }
        if (failure.kind == Kind::TooLong) {
            // The lines are regrouped with half the estimate as budget, so an estimate of 1000
            // gives blocks of at most about 500. One block back means one line too long to split.
            const QList<QStringList> halves
                = MeetingProcessor::blocks(lines, estimate <= 1 ? 1 : estimate / 2);
            if (halves.size() < 2)
                co_return SummaryFailure{RelayFailure::tooLong()};
            // The refused request has just gone out, so the first part waits a pause too.
            QCoro::Task<Outcome> parting = inParts(halves, progress, ask, pause, true);
            co_return co_await std::move(parting);
        }
        co_return SummaryFailure{failure};
    }
}

} // namespace

QCoro::Task<MeetingProcessor::SummaryOutcome> MeetingProcessor::summarize(
    QStringList lines, Progress progress, Ask ask, Pause pause)
{
    // An estimate over summaryBudget goes straight to parts, with no pause before the first.
    // Otherwise the transcript is tried whole.
    const qint64 estimate = sizeEstimate(lines.join(u'\n'));
    QCoro::Task<Outcome> running = estimate > summaryBudget
        ? inParts(blocks(lines, summaryBudget), progress, std::move(ask), std::move(pause), false)
        : whole(std::move(lines), estimate, progress, std::move(ask), std::move(pause));
    Outcome outcome = co_await std::move(running);
    // Whatever the end, no step stays shown.
    progress(std::nullopt);
    co_return outcome;
}
