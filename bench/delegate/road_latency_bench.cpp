// The whole dictation road's latency, from the dictation key's release (XTest) to the text in
// the test application's field: the real key listener, PulseAudio capture of speech fed into
// a private daemon's microphone, the scripted relay on 127.0.0.1 answering the transcription
// and the clean-up after the delays given as arguments (milliseconds), AT-SPI and the paste.
// p50 and p99 over 60 dictations, with where the time goes:
//   stop     release → the recorder stopped (the key listener included)
//   encode   → the transcription request at the relay (the upload's seconds read from its
//              container, the upload built and posted; the sound comes back, the audio is
//              kept, the focus read and the pill shown while Qt sends it)
//   request  → the transcript back in the road (the relay's own delay included)
//   cleanup  → the cleaned text back (its delay included)
//   paste    → the text in the field
//   ours     the total less the relay's two delays: Parlio's own overhead
//   cpu      the processor time the program's threads used meanwhile, which the load does
//            not stretch; the rig's threads (the relay's "loopback-http", the benchmark's and
//            the microphone feeder's "rig-…") are left out and counted apart (rig_cpu)
//   waited   the time the program's threads were ready to run but waited for a processor:
//            what a loaded machine adds
// The processor time by thread follows, per dictation ("main" is the program's main thread,
// where the road, the pill and the benchmark's waiting loop run).
// Goals: ours ≤ 30 ms p50 with an immediate relay; the total ≤ 450 ms p50 with a relay that
// answers in 300 ms.
//   tests/account_views/x11/with_xvfb.sh tests/support/dbus/with-accessibility.sh
//     env QT_QPA_PLATFORM=xcb QT_QUICK_BACKEND=software build/bench/delegate/road_bench
//   (one command line)
#include "road_rig.h"

#include "app/delegate/app_delegate.h"
#include "app/delegate/road_steps.h"
#include "support/temp_home.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include <cerrno>
#include <cstdint>

#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
using dictation::Step;

double ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const auto index = std::size_t(p * double(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}

// The processor time of this process's threads and the time they waited for a processor
// (/proc/self/task/*/schedstat), by thread.
struct ThreadTime {
    QString name; // as `top -H` shows it; "main" for the main thread
    double cpuMs = 0;
    double waitMs = 0;
};
using ThreadTimes = std::map<QString, ThreadTime>; // by thread id

ThreadTimes threadTimes()
{
    ThreadTimes times;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    const QString mainThread = QString::number(getpid());
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(tasks.filePath(task) + QStringLiteral("/schedstat"));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QList<QByteArray> fields = stat.readAll().trimmed().split(' ');
        if (fields.size() < 2)
            continue;
        ThreadTime &time = times[task];
        time.cpuMs = fields.at(0).toDouble() / 1e6;
        time.waitMs = fields.at(1).toDouble() / 1e6;
        QFile comm(tasks.filePath(task) + QStringLiteral("/comm"));
        if (task == mainThread)
            time.name = QStringLiteral("main");
        else if (comm.open(QIODevice::ReadOnly))
            time.name = QString::fromUtf8(comm.readAll().trimmed());
    }
    return times;
}

// The rig's threads: the scripted relay's server and the benchmark's own helpers.
bool rigThread(const QString &name)
{
    return name.startsWith(u"rig-") || name == u"loopback-http";
}

// What the threads spent between two readings: the program's apart from the rig's, what the
// road costs whatever the machine's load, and what the load added. A thread that ended
// meanwhile is not seen (its last moments are lost); one that started is counted whole.
struct Spent {
    double cpuMs = 0;
    double waitMs = 0;
    double rigCpuMs = 0;
    std::map<QString, double> cpuByName;
};

Spent spent(const ThreadTimes &before, const ThreadTimes &after)
{
    Spent total;
    for (const auto &[id, now] : after) {
        const auto earlier = before.find(id);
        const double cpu = now.cpuMs - (earlier != before.end() ? earlier->second.cpuMs : 0);
        const double wait = now.waitMs - (earlier != before.end() ? earlier->second.waitMs : 0);
        total.cpuByName[now.name] += cpu;
        if (rigThread(now.name)) {
            total.rigCpuMs += cpu;
            continue;
        }
        total.cpuMs += cpu;
        total.waitMs += wait;
    }
    return total;
}

// When the relay received its requests, on the server's thread.
struct Arrivals {
    std::mutex lock;
    std::vector<Clock::time_point> audio;

    void note()
    {
        std::lock_guard guard(lock);
        audio.push_back(Clock::now());
    }
    std::optional<Clock::time_point> firstAfter(Clock::time_point t)
    {
        std::lock_guard guard(lock);
        for (const Clock::time_point at : audio) {
            if (at >= t)
                return at;
        }
        return std::nullopt;
    }
};

// When the test application wrote each line of its report file, and the threads' times at
// that moment, read on a thread of its own that sleeps until the file grows (inotify): the
// text's arrival is timed apart from this process's main thread, which is busy writing the
// history by then, and the rig spends no processor time polling. Each new line wakes the main
// thread's event loop (see waitFor).
class ReportWatcher {
public:
    struct Line {
        QString text;
        Clock::time_point at;
        ThreadTimes times; // for the field's text only
    };

    explicit ReportWatcher(const QString &path)
        : file_(path)
        , notify_(inotify_init1(IN_CLOEXEC))
        , stop_(eventfd(0, EFD_CLOEXEC))
    {
        if (!file_.open(QIODevice::ReadOnly) || notify_ < 0 || stop_ < 0
            || inotify_add_watch(notify_, QFile::encodeName(path).constData(), IN_MODIFY) < 0)
            return;
        thread_ = std::thread([this] { watch(); });
    }
    ~ReportWatcher()
    {
        if (stop_ >= 0) {
            const std::uint64_t one = 1;
            [[maybe_unused]] const ssize_t written = ::write(stop_, &one, sizeof(one));
        }
        if (thread_.joinable())
            thread_.join();
        for (const int fd : {notify_, stop_}) {
            if (fd >= 0)
                ::close(fd);
        }
    }
    ReportWatcher(const ReportWatcher &) = delete;
    ReportWatcher &operator=(const ReportWatcher &) = delete;

    bool watching() const { return thread_.joinable(); }

    // `line` as first written at or after `after`.
    std::optional<Line> seen(const QString &line, Clock::time_point after)
    {
        std::lock_guard guard(lock_);
        for (const Line &written : lines_) {
            if (written.at >= after && written.text == line)
                return written;
        }
        return std::nullopt;
    }

    // Runs the event loop until `line` is written at or after `after`: the loop sleeps until
    // an event comes, so the program answers the test application (its clipboard, its
    // accessibility) as soon as it asks, as it would outside a benchmark.
    std::optional<Line> waitFor(const QString &line, Clock::time_point after, int timeoutMs)
    {
        const QDeadlineTimer deadline(timeoutMs);
        QTimer wake; // the deadline is seen even when nothing else happens
        wake.start(50);
        while (!deadline.hasExpired()) {
            if (std::optional<Line> written = seen(line, after))
                return written;
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        }
        return std::nullopt;
    }

private:
    void watch()
    {
        pthread_setname_np(pthread_self(), "rig-report");
        QByteArray partial;
        while (true) {
            // Lines written before the watch began are read at once.
            partial += file_.readAll();
            const Clock::time_point now = Clock::now();
            bool added = false;
            qsizetype end = 0;
            while ((end = partial.indexOf('\n')) >= 0) {
                Line line{QString::fromUtf8(partial.left(end)), now, {}};
                partial.remove(0, end + 1);
                if (line.text.startsWith(u"text editable "))
                    line.times = threadTimes();
                std::lock_guard guard(lock_);
                lines_.push_back(std::move(line));
                added = true;
            }
            if (added)
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(), [] {}, Qt::QueuedConnection);
            pollfd watched[2] = {{notify_, POLLIN, 0}, {stop_, POLLIN, 0}};
            if (::poll(watched, 2, -1) < 0 && errno != EINTR)
                return;
            if (watched[1].revents != 0)
                return;
            if (watched[0].revents != 0) {
                alignas(inotify_event) char events[4096];
                [[maybe_unused]] const ssize_t read = ::read(notify_, events, sizeof(events));
            }
        }
    }

    QFile file_;
    const int notify_;
    const int stop_;
    std::mutex lock_;
    std::vector<Line> lines_;
    std::thread thread_;
};

// How many pastes the learner has looked for in the field (found or not).
std::atomic<int> learnerNotes{0};
QtMessageHandler previousHandler = nullptr;

void countLearnerNotes(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    static const QStringList located{QStringLiteral("Parlio apprentissage : suivi du champ"),
        QStringLiteral("Parlio apprentissage : texte collé introuvable"),
        QStringLiteral("Parlio apprentissage : champ sans texte"),
        QStringLiteral("Parlio apprentissage : pas de champ")};
    for (const QString &start : located) {
        if (message.startsWith(start))
            ++learnerNotes;
    }
    if (previousHandler)
        previousHandler(type, context, message);
}

QString heard(int round)
{
    return QStringLiteral("voici la dictée numéro %1 pour mesurer le trajet").arg(round);
}

QString cleaned(int round)
{
    return QStringLiteral("Voici la dictée numéro %1 pour mesurer le trajet.").arg(round);
}

// What is missing of a timed dictation's steps; null when every step was marked after the
// release.
const char *unmarked(const std::map<Step, Clock::time_point> &marks, std::optional<Clock::time_point> atRelay,
    Clock::time_point released)
{
    if (marks.count(Step::stopped) && marks.at(Step::stopped) < released)
        return "the take stopped before the key's release";
    if (!atRelay)
        return "no transcription request reached the relay after the release";
    for (const auto &[step, missing] : {std::pair{Step::stopped, "the recorder's stop was not marked"},
             {Step::transcribed, "the transcript was not marked"},
             {Step::polished, "the clean-up was not marked"}, {Step::pasted, "the paste was not marked"}}) {
        if (!marks.count(step))
            return missing;
    }
    return nullptr;
}

void BM_ReleaseToTextInTheField(benchmark::State &state)
{
    const std::chrono::milliseconds transcriptionDelay(state.range(0));
    const std::chrono::milliseconds cleanupDelay(state.range(1));
    QTemporaryDir fifos(QStringLiteral("/tmp/parlio-road-XXXXXX"));
    test_support::PrivatePulse pulse({road_test::microphoneModule(fifos.path())});
    // What the relay's handler uses (on the server's thread) outlives the rig, which stops
    // the relay last in its tear-down.
    std::atomic<int> round{0};
    Arrivals arrivals;
    road_test::RoadRig rig(pulse, fifos.path());
    const QString report = fifos.filePath(QStringLiteral("report.txt"));
    if (const QString error = rig.start({QStringLiteral("--report"), report}); !error.isEmpty()) {
        state.SkipWithError(error.toStdString().c_str());
        return;
    }

    rig.relay().handle([&](const fakes::RecordedRequest &request) {
        if (request.header(QByteArrayLiteral("content-type")).startsWith("multipart/")) {
            arrivals.note();
            return fakes::FakeRelay::text(heard(round.load()), transcriptionDelay);
        }
        return fakes::FakeRelay::text(cleaned(round.load()), cleanupDelay);
    });
    ReportWatcher watcher(report);
    if (!watcher.watching()) {
        state.SkipWithError("the report file cannot be watched");
        return;
    }
    std::map<Step, Clock::time_point> marks;
    dictation::listenToSteps([&](Step step) { marks[step] = Clock::now(); });

    // One dictation: true when its text reached the field.
    Clock::time_point released;
    Clock::time_point arrived;
    ThreadTimes atRelease;
    ThreadTimes atArrival;
    const auto dictate = [&] {
        ++round;
        rig.target().command(QStringLiteral("set editable "));
        marks.clear();
        if (!rig.pressAndSpeak(0.5))
            return false;
        atRelease = threadTimes();
        released = Clock::now();
        rig.release();
        const std::optional<ReportWatcher::Line> written = watcher.waitFor(
            QStringLiteral("text editable [\"%1\"]").arg(cleaned(round.load())), released, 8000);
        if (!written)
            return false;
        atArrival = written->times;
        arrived = written->at;
        const int notes = learnerNotes.load();
        if (!road_test::spinUntil([&] { return !rig.delegate().busy(); }))
            return false;
        // The learner looks for the pasted text in the field half a second after the paste:
        // the next round empties the field only once it has, or it would read the field this
        // benchmark emptied. Not timed.
        road_test::spinUntil([&] { return learnerNotes.load() > notes; }, 3000);
        return true;
    };
    // The first dictations open the pill's window and the connections.
    for (int i = 0; i < 2; ++i) {
        if (!dictate()) {
            state.SkipWithError("a warm-up dictation did not reach the field");
            dictation::listenToSteps({});
            return;
        }
    }

    std::vector<double> total, ours, stop, encode, request, cleanup, paste, pasteCall, cpu, waited, rigCpu;
    std::map<QString, double> cpuByName;
    for (auto _ : state) {
        if (!dictate()) {
            state.SkipWithError("a dictation did not reach the field");
            break;
        }
        const std::optional<Clock::time_point> atRelay = arrivals.firstAfter(released);
        if (const char *missing = unmarked(marks, atRelay, released)) {
            state.SkipWithError(missing);
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(arrived - released).count());
        const double whole = ms(arrived - released);
        total.push_back(whole);
        ours.push_back(whole - double(transcriptionDelay.count()) - double(cleanupDelay.count()));
        stop.push_back(ms(marks[Step::stopped] - released));
        encode.push_back(ms(*atRelay - marks[Step::stopped]));
        request.push_back(ms(marks[Step::transcribed] - *atRelay));
        cleanup.push_back(ms(marks[Step::polished] - marks[Step::transcribed]));
        paste.push_back(ms(arrived - marks[Step::polished]));
        pasteCall.push_back(ms(marks[Step::pasted] - marks[Step::polished]));
        const Spent meanwhile = spent(atRelease, atArrival);
        cpu.push_back(meanwhile.cpuMs);
        waited.push_back(meanwhile.waitMs);
        rigCpu.push_back(meanwhile.rigCpuMs);
        for (const auto &[name, ms] : meanwhile.cpuByName)
            cpuByName[name] += ms;
    }
    dictation::listenToSteps({});
    state.counters["p50_ms"] = percentile(total, 0.50);
    state.counters["p99_ms"] = percentile(total, 0.99);
    state.counters["ours_p50_ms"] = percentile(ours, 0.50);
    state.counters["ours_p99_ms"] = percentile(ours, 0.99);
    state.counters["stop_p50_ms"] = percentile(stop, 0.50);
    state.counters["encode_p50_ms"] = percentile(encode, 0.50);
    state.counters["request_p50_ms"] = percentile(request, 0.50);
    state.counters["cleanup_p50_ms"] = percentile(cleanup, 0.50);
    state.counters["paste_p50_ms"] = percentile(paste, 0.50);
    state.counters["paste_call_p50_ms"] = percentile(pasteCall, 0.50);
    state.counters["cpu_p50_ms"] = percentile(cpu, 0.50);
    state.counters["waited_p50_ms"] = percentile(waited, 0.50);
    state.counters["rig_cpu_p50_ms"] = percentile(rigCpu, 0.50);
    // Where the processor time went, per dictation, by thread name.
    if (!total.empty()) {
        QString line = QStringLiteral("road cpu by thread (ms per dictation):");
        for (const auto &[name, ms] : cpuByName)
            line += QStringLiteral(" %1=%2").arg(name).arg(ms / double(total.size()), 0, 'f', 1);
        qInfo().noquote() << line;
    }
    state.counters["stop_p99_ms"] = percentile(stop, 0.99);
    state.counters["encode_p99_ms"] = percentile(encode, 0.99);
    state.counters["request_p99_ms"] = percentile(request, 0.99);
    state.counters["cleanup_p99_ms"] = percentile(cleanup, 0.99);
    state.counters["paste_p99_ms"] = percentile(paste, 0.99);
}
// {transcription delay, clean-up delay} in milliseconds.
BENCHMARK(BM_ReleaseToTextInTheField)
    ->Args({0, 0})
    ->Args({300, 0})
    ->Args({300, 300})
    ->Iterations(60)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

// The delegate needs a widget application (tray icon, menus); HOME and XDG_* point at a
// private temporary folder as in every benchmark.
int main(int argc, char **argv)
{
    QTemporaryDir home;
    test_support::pointHomeAt(home.path());
    QApplication app(argc, argv);
    previousHandler = qInstallMessageHandler(countLearnerNotes);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
