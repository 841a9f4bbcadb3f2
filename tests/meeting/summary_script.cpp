/*
 * Runs the real summarize with in-memory callbacks and records what each one receives in the
 * script's fields. Requests are numbered by their place in calls, so a failure keyed n hits the
 * nth request, retries included. Pauses end at once, with pausesFail deciding their result, and
 * waitTask drives the task to its end.
 */
#include "summary_script.h"

#include "support/wait_task.h"

namespace meeting_test {

namespace {

QCoro::Task<Relay::Result<QString>> answerNow(Relay::Result<QString> result)
{
    co_return result;
}

QCoro::Task<bool> pauseNow(bool waited)
{
    co_return waited;
}

} // namespace

MeetingProcessor::SummaryOutcome SummaryScript::run(const QStringList &lines)
{
    const MeetingProcessor::Ask ask = [this](QString system, QString text) {
        calls.append({system, text});
        const auto failure = failures.constFind(int(calls.size()));
        return answerNow(failure != failures.constEnd() ? Relay::Result<QString>(*failure)
                                                        : Relay::Result<QString>(answer));
    };
    const MeetingProcessor::Pause pause = [this](std::chrono::nanoseconds length) {
        pauses.append(length);
        return pauseNow(!pausesFail);
    };
    const MeetingProcessor::Progress progress = [this](std::optional<QString> step) { steps.append(step); };
    return test_support::waitTask(MeetingProcessor::summarize(lines, progress, ask, pause));
}

QStringList plainLines(int count, int characters)
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines.append(QString(characters, QLatin1Char('a' + i % 26)));
    return lines;
}

} // namespace meeting_test
