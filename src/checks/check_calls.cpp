// --calltest: when the call memory offers notes, how long a refusal holds and when a new
// call brings the offer back, on a fake clock at the detection poll's 2 s pace.
// --calls: the call applications using the microphone now.
#include "checks/call_checks.h"

#include "checks/check_app.h"
#include "checks/console.h"
#include "meeting/call_apps.h"
#include "meeting/call_memory.h"
#include "platform/recording_streams.h"

#include <QDeadlineTimer>

namespace checks {

namespace {

const QString discord = QStringLiteral("discord");
const QString zoom = QStringLiteral("zoom");
// Seconds of fake clock per detection poll, so a segment of n seconds gives n / 2 polls, rounded
// down: 3 s gives 1 poll.
constexpr double tick = 2.0;

void verdict(bool passed, const QString &label, int &failures)
{
    if (!passed)
        ++failures;
    printLine((passed ? QStringLiteral("OK") : QStringLiteral("ÉCHEC")) + QStringLiteral("  ") + label);
}

// Counts the offers made over the timeline. Each active poll reports Discord recording and, while
// no card is showing, asks whether to propose. Each inactive poll reports no app and takes any
// card down. For example, {true, 600} with refusal from 0 s is 300 polls in which every offer is
// refused at once, and it must give exactly one card.
void runScenario(const CallScenario &scenario, int &failures)
{
    CallMemory memory;
    double now = 0;
    int elapsed = 0;
    int cards = 0;
    // While a card is showing, the memory is not asked again, so a card left open counts once
    // however long the call goes on.
    bool showing = false;
    for (const CallSegment &segment : scenario.timeline) {
        // A segment shorter than one poll is never seen.
        for (int i = 0; i < segment.seconds / 2; ++i) {
            if (segment.active) {
                memory.observe({discord}, now);
                if (!showing) {
                    showing = memory.shouldPropose(discord, now);
                    if (showing) {
                        ++cards;
                        // refuseFrom is compared with the elapsed whole seconds, so 0 refuses
                        // every offer as soon as it appears.
                        if (scenario.refuseFrom && elapsed >= *scenario.refuseFrom) {
                            memory.refuse(discord, now);
                            showing = false;
                        }
                    }
                }
            } else {
                memory.observe({}, now);
                showing = false;
            }
            now += tick;
            elapsed += 2;
        }
    }
    // Passes only on an exact match: an extra offer fails just as a missing one does.
    const bool passed = cards == scenario.expectedCards;
    if (!passed)
        ++failures;
    printLine((passed ? QStringLiteral("OK") : QStringLiteral("ÉCHEC")) + QStringLiteral("  ")
        + scenario.label
        + QStringLiteral(" : %1 carte(s), attendu %2").arg(cards).arg(scenario.expectedCards));
}

// The memory and clock the direct cases share, as the detection poll would drive them.
struct Poll {
    CallMemory memory;
    double now = 0;

    // Polls for `seconds` with `apps` recording; whether an offer for Discord came.
    bool pass(const QSet<QString> &apps, int seconds)
    {
        bool proposed = false;
        for (int i = 0; i < seconds / 2; ++i) {
            memory.observe(apps, now);
            if (apps.contains(discord))
                proposed = memory.shouldPropose(discord, now) || proposed;
            now += tick;
        }
        return proposed;
    }
};

// The first case uses its own memory with both apps present and checks that a refusal stays with
// one app. The remaining cases share one Poll whose clock runs on across them: notes ended during
// a call must keep cards away for 600 s, and a 130 s silence must then let the next call bring one
// back.
void runDirectCases(int &failures)
{
    {
        CallMemory memory;
        memory.observe({discord, zoom}, 0);
        memory.observe({discord, zoom}, 4);
        memory.refuse(discord, 4);
        const bool passed = !memory.shouldPropose(discord, 4) && memory.shouldPropose(zoom, 4);
        verdict(passed, QStringLiteral("refuser Discord ne coupe pas Zoom"), failures);
    }
    Poll poll;
    poll.pass({discord}, 20);
    poll.memory.notesEnded({discord}, poll.now);
    verdict(!poll.pass({discord}, 600),
        QStringLiteral("notes terminées pendant l'appel : pas de carte en 10 min"), failures);

    poll.pass({}, 130);
    verdict(poll.pass({discord}, 30), QStringLiteral("appel raccroché, nouvel appel : la carte revient"),
        failures);

    // A fresh memory on the same running clock: 20 s of call, 14 s of silence, then notes ended
    // with no app recording, as an automatic stop at the call's end would report them.
    poll.memory = CallMemory();
    poll.pass({discord}, 20);
    poll.pass({}, 14);
    poll.memory.notesEnded({}, poll.now);
    verdict(poll.pass({discord}, 30),
        QStringLiteral("arrêt automatique en fin d'appel, nouvel appel : la carte revient"), failures);
}

// Concatenates the segments `times` times; zero times gives an empty timeline.
std::vector<CallSegment> repeated(int times, const std::vector<CallSegment> &segments)
{
    std::vector<CallSegment> all;
    for (int i = 0; i < times; ++i)
        all.insert(all.end(), segments.begin(), segments.end());
    return all;
}

std::vector<CallSegment> joined(std::initializer_list<std::vector<CallSegment>> parts)
{
    std::vector<CallSegment> all;
    for (const auto &part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// How long --calls waits for the sound server's first answer.
constexpr int firstListingMs = 3000;

} // namespace

// Built once, on the first call. In the sixth scenario, after 20 s on, the call is off for four 48
// s gaps, each broken by a 2 s blink, then off 4 s more. The last 30 s of call must still bring
// the second card.
const std::vector<CallScenario> &callScenarios()
{
    constexpr CallSegment on2{true, 2};
    static const std::vector<CallScenario> scenarios{
        {QStringLiteral("appel de 10 min, refus de la 1re carte"), {{true, 600}}, 0, 1},
        {QStringLiteral("refus puis coupure de 2 s, micro revient"), {{true, 20}, {false, 2}, {true, 300}}, 0,
            1},
        {QStringLiteral("refus puis coupure de 60 s"), {{true, 20}, {false, 60}, {true, 300}}, 0, 1},
        {QStringLiteral("refus puis 10 coupures de 2 s"), repeated(10, {{true, 30}, {false, 2}}), 0, 1},
        {QStringLiteral("refus, appel fini (130 s), nouvel appel"), {{true, 20}, {false, 130}, {true, 30}}, 0,
            2},
        {QStringLiteral("refus, appel fini, clignotements de 2 s, nouvel appel"),
            joined({{{true, 20}}, repeated(4, {{false, 48}, on2}), {{false, 4}, {true, 30}}}), 0, 2},
        {QStringLiteral("micro qui clignote seul, sans appel"), repeated(20, {on2, {false, 2}}), std::nullopt,
            0},
    };
    return scenarios;
}

int runCallScenarioCheck(const std::vector<CallScenario> &scenarios)
{
    int failures = 0;
    for (const CallScenario &scenario : scenarios)
        runScenario(scenario, failures);
    runDirectCases(failures);
    if (failures == 0) {
        printLine(QStringLiteral("Tout est OK"));
        return 0;
    }
    printLine(QStringLiteral("%1 ÉCHEC(S)").arg(failures));
    return 1;
}

int runCallCheck(CheckStart)
{
    return runCallScenarioCheck(callScenarios());
}

int runCallList(CheckStart start)
{
    const auto application = makeCheckApp(start.argc, start.argv, CheckDisplay::none);
    // The listing comes in the background: wait for the server's first answer, or for it
    // to be found missing.
    platform::RecordingStreams &streams = platform::RecordingStreams::shared();
    const QDeadlineTimer limit(firstListingMs);
    // Gives up after 3 s even when the server has not settled, and then lists whatever is known by
    // that point.
    while (!streams.settled() && !limit.hasExpired())
        spin(0.02);
    QStringList names;
    for (const CallApp &call : CallApps::usingMic())
        names.append(call.name);
    printLine(listLiteral(names));
    // Always ends with 0: the listing is shown, not judged.
    return 0;
}

} // namespace checks
