// The idle program: the time from the start of `parlio` until its tray icon is registered
// with the panel's StatusNotifier watcher (goal: 300 ms), and its resident memory once the
// main window is closed and nothing else is open (goal: 60 MB), at a first start (the
// sign-in gate) and at the start of a signed-in user (the hub). Run through
// scripts/bench-idle.sh, which gives it a private X server and session bus with an
// accessibility bus. Every run of the program has a home of its own.
#include "status_notifier_watcher.h"

#include "account/stored_session.h"
#include "store/defaults.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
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

// A fresh home for one run of the program, so a run neither reads nor writes the caller's
// files and each starts as its case says. Nothing it would reach on the network answers: the
// backend is a closed port on 127.0.0.1.
class ProgramHome {
public:
    ProgramHome()
    {
        for (const char *folder : {".local/share", ".local/state", ".config", ".cache"})
            QDir().mkpath(root_.filePath(QString::fromLatin1(folder)));
    }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), root_.path());
        environment.insert(QStringLiteral("XDG_DATA_HOME"), root_.filePath(QStringLiteral(".local/share")));
        environment.insert(QStringLiteral("XDG_STATE_HOME"), root_.filePath(QStringLiteral(".local/state")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), root_.filePath(QStringLiteral(".config")));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), root_.filePath(QStringLiteral(".cache")));
        const QString closed = QStringLiteral("http://127.0.0.1:9");
        environment.insert(QStringLiteral("PARLIO_BACKEND_URL"), closed);
        environment.insert(QStringLiteral("PARLIO_BACKEND_KEY"), QStringLiteral("cle-de-banc"));
        environment.insert(QStringLiteral("PARLIO_MODEL_HUB"), closed);
        environment.insert(QStringLiteral("PARLIO_UPDATE_FEED"), closed + QStringLiteral("/feed.json"));
        return environment;
    }

    // A user signed in for the next hour (the tokens in the session file, as without a
    // keyring) who has finished the tutorial and was asked for the accessibility access once.
    void signIn() const
    {
        const QString support = root_.filePath(QStringLiteral(".local/share/Parlio"));
        QDir().mkpath(support);
        QFile::setPermissions(support, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const StoredSession session{QStringLiteral("A1"), QStringLiteral("R1"),
            QDateTime::currentDateTimeUtc().addSecs(3600), QStringLiteral("ana@example.org"),
            QStringLiteral("u1"), QStringLiteral("Ana")};
        QFile file(support + QStringLiteral("/session.json"));
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot write the session file");
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        file.write(QJsonDocument(session.toJson(true)).toJson());
        file.close();

        const QString config = root_.filePath(QStringLiteral(".config/Parlio"));
        QDir().mkpath(config);
        store::Defaults settings(config + QStringLiteral("/settings.json"));
        settings.setValue(QStringLiteral("onboardingDone"), true);
        settings.setValue(QStringLiteral("askedTrust"), true);
    }

private:
    QTemporaryDir root_;
};

// Turns the session's accessibility bus on or off, as the desktop's setting does; a signed-in
// user who finished the tutorial has it on (dictation pastes through it).
void setAccessibility(bool on)
{
    QDBusMessage call
        = QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"));
    call << QStringLiteral("org.a11y.Status") << QStringLiteral("IsEnabled")
         << QVariant::fromValue(QDBusVariant(on));
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 2000);
    if (reply.type() != QDBusMessage::ReplyMessage)
        qFatal("no accessibility bus: run scripts/bench-idle.sh");
}

void stop(QProcess &parlio)
{
    parlio.terminate();
    parlio.waitForFinished(5000);
}

// At a first start.
void BM_TrayReady(benchmark::State &state)
{
    StatusNotifierWatcher &sni = watcher();
    setAccessibility(false);
    for (auto _ : state) {
        const qsizetype before = sni.items().size();
        const ProgramHome home;
        QProcess parlio;
        parlio.setProcessEnvironment(home.environment());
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

// Starts the program in `home` and waits until its tray icon is registered and its main
// window shown; false when it does not come up.
bool startUntilWindow(QProcess &parlio, const ProgramHome &home)
{
    StatusNotifierWatcher &sni = watcher();
    const qsizetype before = sni.items().size();
    parlio.setProcessEnvironment(home.environment());
    parlio.start(parlioBinary(), {});
    return QTest::qWaitFor([&] { return sni.items().size() > before && !parlioWindows().isEmpty(); }, 20000);
}

// Starts the program, waits for its main window, closes it and reads the resident memory 3 s
// later. A first start shows the sign-in gate. A signed-in user's start shows the hub; that
// user has run Parlio before, so a first run in the same home leaves what a previous run
// leaves (the compiled views in the cache folder, the window's frame).
void idleResidentMemory(benchmark::State &state, bool signedIn, bool accessibility)
{
    setAccessibility(accessibility);
    double mb = 0;
    for (auto _ : state) {
        const ProgramHome home;
        if (signedIn) {
            home.signIn();
            QProcess previous;
            const bool started = startUntilWindow(previous, home);
            QTest::qWait(1500);
            stop(previous);
            if (!started) {
                state.SkipWithError("the program did not come up");
                break;
            }
        }
        QProcess parlio;
        if (!startUntilWindow(parlio, home)) {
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

void BM_IdleResidentMemory(benchmark::State &state)
{
    idleResidentMemory(state, false, false);
}
BENCHMARK(BM_IdleResidentMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

// With the desktop's accessibility on, as dictation needs it (Qt then keeps the views' side of
// it), and off.
void BM_IdleSignedInResidentMemory(benchmark::State &state)
{
    idleResidentMemory(state, true, state.range(0) != 0);
}
BENCHMARK(BM_IdleSignedInResidentMemory)
    ->ArgName("accessibility")
    ->Arg(1)
    ->Arg(0)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace
