// The idle program: the time from the start of `parlio` until its tray icon is registered
// with the panel's StatusNotifier watcher (goal: 300 ms), and its resident memory once the
// main window is closed and nothing else is open (goal: 60 MB), at a first start (the
// sign-in gate) and at the start of a signed-in user (the hub). Run through
// scripts/bench-idle.sh, which gives it a private X server and session bus with an
// accessibility bus. Every run of the program has a home of its own.
#include "status_notifier_watcher.h"

#include "account/stored_session.h"
#include "fakes/fake_backend.h"
#include "store/defaults.h"
#include "support/pulse/private_pulse.h"
#include "support/target_app/target_app_driver.h"
#include "support/x11/x11_input.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <X11/Xlib.h>

#include <benchmark/benchmark.h>

#include <atomic>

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

// The proportional set size of the process (its share of the pages it shares), in MB.
double proportionalMb(qint64 pid)
{
    QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    if (!rollup.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : rollup.readAll().split('\n')) {
        if (line.startsWith("Pss:"))
            return line.mid(4).trimmed().split(' ').first().toDouble() / 1024.0;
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
// copied there, to see what the idle megabytes are (and its log is written there).
void dumpIdleState(qint64 pid, const QString &suffix = {})
{
    const QString folder = qEnvironmentVariable("PARLIO_IDLE_DUMP");
    if (folder.isEmpty())
        return;
    QFile map(QStringLiteral("/proc/%1/smaps").arg(pid));
    QFile copy(folder + QStringLiteral("/smaps") + suffix);
    if (map.open(QIODevice::ReadOnly) && copy.open(QIODevice::WriteOnly | QIODevice::Truncate))
        copy.write(map.readAll()); // proc files tell no size: read, not copied
    QFile threads(folder + QStringLiteral("/threads") + suffix);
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

    // `backend`: the base address of the backend the program talks to; by default a closed port.
    QProcessEnvironment environment(const QString &backend = {}) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), root_.path());
        environment.insert(QStringLiteral("XDG_DATA_HOME"), root_.filePath(QStringLiteral(".local/share")));
        environment.insert(QStringLiteral("XDG_STATE_HOME"), root_.filePath(QStringLiteral(".local/state")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), root_.filePath(QStringLiteral(".config")));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), root_.filePath(QStringLiteral(".cache")));
        const QString closed = QStringLiteral("http://127.0.0.1:9");
        environment.insert(QStringLiteral("PARLIO_BACKEND_URL"), backend.isEmpty() ? closed : backend);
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
bool startUntilWindow(QProcess &parlio, const ProgramHome &home, const QString &backend = {})
{
    StatusNotifierWatcher &sni = watcher();
    const qsizetype before = sni.items().size();
    parlio.setProcessEnvironment(home.environment(backend));
    // With PARLIO_IDLE_DUMP, what the program logs goes there too.
    if (const QString folder = qEnvironmentVariable("PARLIO_IDLE_DUMP"); !folder.isEmpty())
        parlio.setStandardErrorFile(folder + QStringLiteral("/parlio.log"), QIODevice::Append);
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

// 16 kHz mono 16-bit French speech, without the recording's opening half second of silence.
QByteArray speech()
{
    QFile file(QStringLiteral(PARLIO_SPEECH_WAV));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray wav = file.readAll();
    const qsizetype data = wav.indexOf("data");
    return data < 0 ? QByteArray() : wav.mid(data + 8 + 16000);
}

QString heard(int round)
{
    return QStringLiteral("voici la dictée numéro %1 pour mesurer la mémoire").arg(round);
}

QString cleaned(int round)
{
    return QStringLiteral("Voici la dictée numéro %1 pour mesurer la mémoire.").arg(round);
}

// Closes the program's main windows; false when they stay.
bool closeMainWindows()
{
    for (const QString &window : parlioWindows())
        closeWindow(window.toULong());
    return QTest::qWaitFor([] { return parlioWindows().isEmpty(); }, 10000);
}

// The memory a resting Parlio keeps after dictations: a signed-in user starts the program,
// closes its main window and dictates into the test application's field (right Ctrl held
// through XTest while a private PulseAudio microphone hears speech, the scripted relay on
// 127.0.0.1 answering the transcription and the clean-up), then closes that application; 40 s
// later (the program's delayed clean-ups have run) its resident and proportional memory are
// read. Read after 1, 10 and the case's number of dictations, in one run of the program, so
// that what the 10th to the last leave behind shows as growth. Goal: ≤ 70 MB after ten
// dictations, no growth from the 10th on.
void BM_IdleAfterDictations(benchmark::State &state)
{
    const int dictations = int(state.range(0));
    const QByteArray pcm = speech();
    if (pcm.isEmpty()) {
        state.SkipWithError("the speech recording is missing");
        return;
    }
    QTemporaryDir fifos(QStringLiteral("/tmp/parlio-idle-XXXXXX"));
    test_support::PrivatePulse pulse({test_support::PrivatePulse::pipeSource(fifos.path(),
        QStringLiteral("mic"), 16000, 1, QStringLiteral("device.bus=usb device.description=Micro"))});
    if (!pulse.running()) {
        state.SkipWithError("no PulseAudio daemon");
        return;
    }
    pulse.pactl({QStringLiteral("set-default-source"), QStringLiteral("mic")});
    const QString fifo = test_support::PrivatePulse::fifoPath(fifos.path(), QStringLiteral("mic"));

    std::atomic<int> round{0};
    fakes::FakeBackend backend;
    backend.setHandler(QStringLiteral("functions/v1/nimbo-ia"), [&](const fakes::RecordedRequest &request) {
        const QString texte = request.header(QByteArrayLiteral("content-type")).startsWith("multipart/")
            ? heard(round.load())
            : cleaned(round.load());
        return fakes::ScriptedAnswer::json(200, QJsonObject{{QStringLiteral("texte"), texte}});
    });

    setAccessibility(true);
    test_x11::XTestInput keys;
    constexpr unsigned xRightControl = 105;
    for (auto _ : state) {
        const ProgramHome home;
        home.signIn();
        QProcess parlio;
        if (!startUntilWindow(parlio, home, backend.url().toString())) {
            state.SkipWithError("the program did not come up");
            stop(parlio);
            break;
        }
        QTest::qWait(1500);
        if (!closeMainWindows()) {
            state.SkipWithError("the main window did not close");
            stop(parlio);
            break;
        }
        // The application dictated into, started again after each reading.
        std::unique_ptr<test_support::TargetApp> target;
        const auto openTarget = [&] {
            target = std::make_unique<test_support::TargetApp>();
            return target->start() && target->command(QStringLiteral("focus editable"));
        };
        const auto readIdle = [&](int done) {
            target.reset();
            QTest::qWait(40000);
            const qint64 pid = parlio.processId();
            state.counters[QStringLiteral("idle_%1_MB").arg(done).toStdString()] = residentMb(pid);
            state.counters[QStringLiteral("pss_%1_MB").arg(done).toStdString()] = proportionalMb(pid);
            dumpIdleState(pid, QStringLiteral("-%1").arg(done));
            // PARLIO_IDLE_PROBE: a command run with the program's process id and the number of
            // dictations once they are read (to try a release on the resting program with a
            // debugger and read the memory again).
            if (const QString probe = qEnvironmentVariable("PARLIO_IDLE_PROBE"); !probe.isEmpty())
                QProcess::execute(probe, {QString::number(pid), QString::number(done)});
        };
        const auto dictate = [&] {
            ++round;
            target->command(QStringLiteral("set editable "));
            keys.press(xRightControl);
            keys.sync();
            {
                // The key held alone for 1.5 s while the microphone hears speech.
                test_support::PipeWriter feed(fifo, pcm.left(16000 * 2 * 3 / 2), 16000 * 2);
                QTest::qWait(1500);
                feed.stop();
            }
            keys.release(xRightControl);
            keys.sync();
            return target
                ->waitFor(
                    [&](const QString &line) {
                        return line.startsWith(u"text editable ")
                            && test_support::TargetApp::unquote(line) == cleaned(round.load());
                    },
                    10000)
                .has_value();
        };
        bool failed = false;
        for (int done = 1; done <= dictations && !failed; ++done) {
            if (!target && !openTarget()) {
                state.SkipWithError("the test application did not start");
                failed = true;
                break;
            }
            // On a loaded machine a take now and then misses its start: it is dictated again.
            if (!dictate() && !dictate()) {
                state.SkipWithError("a dictation did not reach the field twice");
                failed = true;
                break;
            }
            // Between two dictations the program is busy a little longer (history, statistics).
            QTest::qWait(300);
            if (done == 1 || done == 10 || done == dictations)
                readIdle(done);
        }
        stop(parlio);
        if (failed)
            break;
    }
}
// The number of dictations.
BENCHMARK(BM_IdleAfterDictations)
    ->ArgName("dictations")
    ->Arg(100)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace
