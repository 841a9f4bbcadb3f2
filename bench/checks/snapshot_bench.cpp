// `parlio --snapshot <dir>` from start to exit, as a user runs it (the 0.4 s wait before
// each capture included), without a display, a sound server or a session bus. Goal: every
// screen of the built groups within 60 s. Reports the number of files written.
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

void SnapshotRun(benchmark::State &state)
{
    qint64 files = 0;
    for (auto _ : state) {
        QTemporaryDir out;
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        environment.insert(
            QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent/bus"));
        environment.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:/nonexistent/pulse"));
        process.setProcessEnvironment(environment);
        QElapsedTimer timer;
        timer.start();
        process.start(QStringLiteral(PARLIO_BINARY), {QStringLiteral("--snapshot"), out.path()});
        if (!process.waitForFinished(300000) || process.exitCode() != 0) {
            state.SkipWithError("the run failed");
            return;
        }
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        files = QDir(out.path()).entryList(QDir::Files).size();
    }
    state.counters["files"] = double(files);
}
BENCHMARK(SnapshotRun)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(3);

} // namespace
