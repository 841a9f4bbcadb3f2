// The summary's own cost: cutting a two-hour transcript into parts, and one request's
// building, decoding and completing; the relay itself is left out.
#include "meeting_bench_data.h"

#include "meeting/meeting_processor.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <optional>

namespace {

const QString answer = QStringLiteral(
    R"({"titre":"Point hebdo","resume":["Toi présentes la maquette.","La bêta sort en mai."],)"
    R"("decisions":["Sortie le 12 mai"],"actions":[{"qui":"Toi","quoi":"Envoyer le lien"}]})");

void BM_BlocksOfATwoHourTranscript(benchmark::State &state)
{
    const QStringList input = MeetingProcessor::summaryInput(meeting_bench::twoHourLines(5000));
    qsizetype parts = 0;
    for (auto _ : state) {
        parts = MeetingProcessor::blocks(input, MeetingProcessor::summaryBudget).size();
        benchmark::DoNotOptimize(parts);
    }
    // Each part after the first and the merge follow a pause of 61 s.
    state.counters["parts"] = static_cast<double>(parts);
    state.counters["pauses"] = static_cast<double>(parts);
    state.counters["estimate"] = static_cast<double>(MeetingProcessor::sizeEstimate(input.join(u'\n')));
}
BENCHMARK(BM_BlocksOfATwoHourTranscript)->Unit(benchmark::kMillisecond);

// Two hours spoken at about 150 words a minute: 18,000 words in lines of 15, one every 6 s.
void BM_PartsOfTwoHoursAtOneHundredFiftyWordsAMinute(benchmark::State &state)
{
    const QStringList words
        = QStringLiteral("on regarde ensuite le budget du projet pour la fin du trimestre avec "
                         "toute l'équipe et les clients")
              .split(u' ');
    QList<MeetingLine> lines;
    for (int i = 0; i < 1200; ++i)
        lines.append({i * 6.0, i % 2 ? QStringLiteral("Participants") : QStringLiteral("Toi"),
            words.mid(0, 15).join(u' ')});
    const QStringList input = MeetingProcessor::summaryInput(lines);
    qsizetype parts = 0;
    for (auto _ : state) {
        parts = MeetingProcessor::blocks(input, MeetingProcessor::summaryBudget).size();
        benchmark::DoNotOptimize(parts);
    }
    state.counters["parts"] = static_cast<double>(parts);
    state.counters["pauses"] = static_cast<double>(parts);
}
BENCHMARK(BM_PartsOfTwoHoursAtOneHundredFiftyWordsAMinute)->Unit(benchmark::kMillisecond);

QCoro::Task<Relay::Result<QString>> answerNow()
{
    co_return answer;
}

// A transcript within the budget summarised against a relay answering at once: everything
// but the relay's own time.
void BM_SummaryOfAMeetingWithinTheBudget(benchmark::State &state)
{
    Meeting meeting = meeting_bench::twoHourMeeting(1);
    meeting.lines = meeting_bench::twoHourLines(150);
    const MeetingProcessor::Ask ask = [](QString, QString) { return answerNow(); };
    const MeetingProcessor::Pause pause
        = [](std::chrono::nanoseconds) -> QCoro::Task<bool> { co_return true; };
    const MeetingProcessor::Progress progress = [](std::optional<QString>) {};
    for (auto _ : state) {
        std::optional<MeetingProcessor::SummaryOutcome> outcome;
        QCoro::waitFor([](QStringList lines, MeetingProcessor::Progress progress, MeetingProcessor::Ask ask,
                           MeetingProcessor::Pause pause,
                           std::optional<MeetingProcessor::SummaryOutcome> *out) -> QCoro::Task<> {
            QCoro::Task<MeetingProcessor::SummaryOutcome> running
                = MeetingProcessor::summarize(std::move(lines), progress, ask, pause);
            out->emplace(co_await std::move(running));
        }(MeetingProcessor::summaryInput(meeting.lines), progress, ask, pause, &outcome));
        MeetingProcessor::complete(meeting, *outcome);
        benchmark::DoNotOptimize(meeting.title);
    }
}
BENCHMARK(BM_SummaryOfAMeetingWithinTheBudget)->Unit(benchmark::kMicrosecond);

} // namespace
