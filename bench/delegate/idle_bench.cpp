// The idle program: the time from the start of `parlio` until its tray icon is registered
// with the panel's StatusNotifier watcher (goal: 300 ms), and its resident memory once the
// main window is closed and nothing else is open (goal: 60 MB). Run through
// scripts/bench-idle.sh, which gives it a private X server and session bus.
#include "status_notifier_watcher.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <X11/Xlib.h>

#include <benchmark/benchmark.h>

namespace {

StatusNotifierWatcher &watcher()
{
    static StatusNotifierWatcher instance;
    static const bool published = instance.publish();
    if (!published)
        qFatal("no session bus: run scripts/bench-idle.sh");
    return instance;
}

// The ids of the visible main windows: named exactly "Parlio" and wider than the pill, which
// bears the same name.
QStringList parlioWindows()
{
    QProcess search;
    search.start(QStringLiteral("xdotool"),
        {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
            QStringLiteral("^Parlio$")});
    search.waitForFinished(5000);
    const QStringList named
        = QString::fromLatin1(search.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QStringList wide;
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return wide;
    for (const QString &id : named) {
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(display, id.toULong(), &attributes) && attributes.width >= 600)
            wide.append(id);
    }
    XCloseDisplay(display);
    return wide;
}

void closeWindow(unsigned long window)
{
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    XSendEvent(display, window, False, NoEventMask, &event);
    XCloseDisplay(display);
}

// VmRSS of the process, in MB.
double residentMb(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return -1;
}

// The program measured: the one built beside the benchmark, or PARLIO_IDLE_BINARY (an older
// build kept aside, to alternate old and new binaries under the same load).
QString parlioBinary()
{
    const QString other = qEnvironmentVariable("PARLIO_IDLE_BINARY");
    return other.isEmpty() ? QString::fromUtf8(PARLIO_BINARY) : other;
}

// With PARLIO_IDLE_DUMP set to a folder, the idle process's memory map and thread names are
// copied there, to see what the idle megabytes are.
void dumpIdleState(qint64 pid)
{
    const QString folder = qEnvironmentVariable("PARLIO_IDLE_DUMP");
    if (folder.isEmpty())
        return;
    QFile map(QStringLiteral("/proc/%1/smaps").arg(pid));
    QFile copy(folder + QStringLiteral("/smaps"));
    if (map.open(QIODevice::ReadOnly) && copy.open(QIODevice::WriteOnly | QIODevice::Truncate))
        copy.write(map.readAll()); // proc files tell no size: read, not copied
    QFile threads(folder + QStringLiteral("/threads"));
    if (!threads.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    QProcess list;
    list.start(QStringLiteral("ps"),
        {QStringLiteral("-T"), QStringLiteral("-o"), QStringLiteral("spid,comm"), QStringLiteral("-p"),
            QString::number(pid)});
    list.waitForFinished(5000);
    threads.write(list.readAllStandardOutput());
    QProcess tree;
    tree.start(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-tree")});
    tree.waitForFinished(5000);
    threads.write(tree.readAllStandardOutput());
}

void stop(QProcess &parlio)
{
    parlio.terminate();
    parlio.waitForFinished(5000);
}

void BM_TrayReady(benchmark::State &state)
{
    StatusNotifierWatcher &sni = watcher();
    for (auto _ : state) {
        const qsizetype before = sni.items().size();
        QProcess parlio;
        QElapsedTimer clock;
        clock.start();
        parlio.start(parlioBinary(), {});
        if (!QTest::qWaitFor([&] { return sni.items().size() > before; }, 20000)) {
            state.SkipWithError("the tray icon never registered");
            stop(parlio);
            break;
        }
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        stop(parlio);
    }
}
BENCHMARK(BM_TrayReady)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_IdleResidentMemory(benchmark::State &state)
{
    StatusNotifierWatcher &sni = watcher();
    double mb = 0;
    for (auto _ : state) {
        const qsizetype before = sni.items().size();
        QProcess parlio;
        parlio.start(parlioBinary(), {});
        if (!QTest::qWaitFor(
                [&] { return sni.items().size() > before && !parlioWindows().isEmpty(); }, 20000)) {
            state.SkipWithError("the program did not come up");
            stop(parlio);
            break;
        }
        QTest::qWait(1500);
        state.counters["window_open_MB"] = residentMb(parlio.processId());
        for (const QString &window : parlioWindows())
            closeWindow(window.toULong());
        if (!QTest::qWaitFor([] { return parlioWindows().isEmpty(); }, 10000)) {
            state.SkipWithError("the main window did not close");
            stop(parlio);
            break;
        }
        QTest::qWait(3000);
        mb = residentMb(parlio.processId());
        dumpIdleState(parlio.processId());
        stop(parlio);
    }
    state.counters["idle_MB"] = mb;
}
BENCHMARK(BM_IdleResidentMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
