// The README's run command on a machine where no backend is configured, end to end, with the
// real programs: scripts/run.sh starts parlio-local-backend and Parlio; the sign-in screen,
// filled in with the mouse and keyboard (fields found through the accessibility bus), makes
// the computer's one account and shows the hub; at the next start Parlio is signed in with the
// kept session, and a dictation held on
// the right Ctrl key (XTest), spoken into a PulseAudio microphone, is transcribed by the
// on-device engine inside the local backend and pasted into the project's test application.
// Around it: the script starts nothing when a backend address is given, and no backend
// outlives the Parlio it was started for.
//
// Runs on a private X server and D-Bus session with its accessibility bus (the wrappers), and
// a private PulseAudio daemon with a FIFO-fed microphone.
#include "run_script.h"
#include "screen_reader.h"

#include "account/session_store.h"
#include "platform/accessibility.h"
#include "platform/accessibility_bus.h"
#include "store/defaults.h"
#include "store/prefs.h"
#include "support/pulse/private_pulse.h"
#include "support/target_app/target_app_driver.h"
#include "support/temp_home.h"
#include "support/x11/x11_input.h"
#include "synthetic/synthetic_model.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <numbers>

namespace {

using test_support::PipeWriter;
using test_support::PrivatePulse;

// Right Alt, the default dictation key.
constexpr unsigned rightControl = 105; // the built-in dictation key
constexpr int micRate = 16000;

// What the synthetic model says, whatever it hears.
const std::vector<std::string> spokenPhrase{" bonjour", " Parlio"};

class LocalRun : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        fifos = new QTemporaryDir(QStringLiteral("/tmp/parlio-run-fifo-XXXXXX"));
        pulse = new PrivatePulse({PrivatePulse::pipeSource(fifos->path(), QStringLiteral("mic"), micRate, 1,
            QStringLiteral("device.form_factor=internal device.description=Micro"))});
    }
    static void TearDownTestSuite()
    {
        delete pulse;
        delete fifos;
    }

    void SetUp() override
    {
        ASSERT_TRUE(pulse->running()) << pulse->error().toStdString();
        pulse->pactl({QStringLiteral("set-default-source"), QStringLiteral("mic")});
        // What a user has done once the tutorial is behind them: the accessibility bus is on
        // (the tutorial's step turns it on) and the tutorial does not take the dictation.
        ASSERT_TRUE(platform::AccessibilityBus::shared().enable());
        Prefs::standard().setValue(QStringLiteral("onboardingDone"), true);
    }

    // The environment of a run: the graphical session, and no backend configured.
    static QStringList runEnvironment(const QStringList &more = {})
    {
        return QStringList{QStringLiteral("QT_QPA_PLATFORM=xcb"), QStringLiteral("PARLIO_BACKEND_URL="),
                   QStringLiteral("PARLIO_BACKEND_KEY="),
                   QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1")}
        + more;
    }

    static QString backendFolder()
    {
        return test_support::tempHome() + QStringLiteral("/.local/share/Parlio/backend-local");
    }

    // Holds the dictation key, speaks `seconds` of a voiced sound into the microphone once
    // Parlio records, and lets go. False when Parlio never started recording.
    static bool dictate(test_x11::XTestInput &keys, double seconds)
    {
        // The key listener starts with Parlio's services: press until a take opens a
        // recording stream on the microphone, each try well apart from the last, so that two
        // tries never make a double press.
        QDeadlineTimer deadline(30000);
        while (true) {
            keys.press(rightControl);
            keys.sync();
            if (waitUntil([] { return recording(); }, 1500))
                break;
            keys.release(rightControl);
            keys.sync();
            if (deadline.hasExpired())
                return false;
            QThread::msleep(1200);
        }
        std::vector<float> voice(std::size_t(seconds * micRate));
        for (std::size_t i = 0; i < voice.size(); ++i) {
            const double t = double(i) / micRate;
            voice[i]
                = float(0.5 * std::sin(2 * std::numbers::pi * 220.0 * t) * (0.6 + 0.4 * std::sin(6.0 * t)));
        }
        {
            PipeWriter writer(PrivatePulse::fifoPath(fifos->path(), QStringLiteral("mic")),
                test_support::s16le(voice), micRate * 2);
        }
        QThread::msleep(300);
        keys.release(rightControl);
        keys.sync();
        return true;
    }

    // A recording stream is open on the microphone.
    static bool recording()
    {
        return !pulse
                    ->pactl(
                        {QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("source-outputs")})
                    .trimmed()
                    .isEmpty();
    }

    static bool waitUntil(const std::function<bool()> &done, int timeoutMs)
    {
        QDeadlineTimer deadline(timeoutMs);
        while (!done()) {
            if (deadline.hasExpired())
                return false;
            QThread::msleep(50);
        }
        return true;
    }

    static inline QTemporaryDir *fifos = nullptr;
    static inline PrivatePulse *pulse = nullptr;
};

// The rows the local backend keeps for the statistics.
QJsonArray storedRows()
{
    QFile file(QDir(test_support::tempHome())
                   .filePath(QStringLiteral(".local/share/Parlio/backend-local/stats.json")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    return document.array();
}

// The process whose window has the keyboard focus.
qint64 focusedPid()
{
    QProcess focused;
    focused.start(
        QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus"), QStringLiteral("getwindowpid")});
    focused.waitForFinished(5000);
    return focused.readAllStandardOutput().trimmed().toLongLong();
}

using screen_reader::shownTexts;

// Parlio's main window shows the sign-in gate, or the hub with its sidebar.
bool showsGate(qint64 pid)
{
    return shownTexts(pid).contains(QStringLiteral("Me connecter"));
}
bool showsHub(qint64 pid)
{
    const QStringList texts = shownTexts(pid);
    return texts.contains(QStringLiteral("Accueil")) && texts.contains(QStringLiteral("Historique"))
        && !texts.contains(QStringLiteral("Me connecter"));
}

// Clicks into a field of the process's window, found by its accessible name, and types.
bool typeInto(test_x11::XTestInput &mouse, qint64 pid, const QString &field, const QString &text)
{
    const std::optional<platform::AccessibleRef> object = screen_reader::find(
        pid, field, {QStringLiteral("text"), QStringLiteral("entry"), QStringLiteral("password text")});
    const std::optional<QRect> box = object ? screen_reader::extents(*object) : std::nullopt;
    if (!box)
        return false;
    mouse.moveTo(box->center().x(), box->center().y());
    mouse.button(1, true);
    mouse.button(1, false);
    mouse.sync();
    QThread::msleep(200);
    return QProcess::execute(QStringLiteral("xdotool"),
               {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), text})
        == 0;
}

// Parlio's history and what its programs said, for a failure's message.
std::string whatHappened(RunScript &run)
{
    QFile history(
        QDir(test_support::tempHome()).filePath(QStringLiteral(".local/share/Parlio/history.json")));
    const QByteArray entries = history.open(QIODevice::ReadOnly) ? history.readAll() : QByteArray("(none)");
    return QByteArray("history: " + entries + "\n" + run.errors().toUtf8()).toStdString();
}

} // namespace

TEST_F(LocalRun, TheRunCommandSignsInLocallyAndADictationIsTranscribedOnDeviceAndPasted)
{
    const QString model = test_support::tempHome() + QStringLiteral("/ggml-phrase.bin");
    speech::synthetic::ModelRecipe recipe;
    recipe.phrase = spokenPhrase;
    ASSERT_TRUE(speech::synthetic::writeModel(recipe, model.toStdString()));
    const QStringList environment = runEnvironment({QStringLiteral("PARLIO_LOCAL_MODEL=") + model});

    // First start: nobody is signed in; the local sign-in creates the computer's account.
    {
        RunScript run;
        ASSERT_TRUE(run.start(environment));
        const std::optional<QString> url = run.waitForBackendUrl(20000);
        ASSERT_TRUE(url) << run.errors().toStdString();
        const std::optional<qint64> backend = run.waitForChild(QStringLiteral("parlio-local-backend"), 5000);
        const std::optional<qint64> parlio = run.waitForChild(QStringLiteral("parlio"), 10000);
        ASSERT_TRUE(backend && parlio) << run.errors().toStdString();
        EXPECT_TRUE(waitUntil([&] { return showsGate(*parlio); }, 20000))
            << shownTexts(*parlio).join(u'|').toStdString();

        // The sign-in screen, as a user fills it in: the first sign-in makes the computer's
        // one local account, and the hub follows.
        ASSERT_TRUE(waitUntil([&] { return focusedPid() == *parlio; }, 20000));
        test_x11::XTestInput mouse;
        ASSERT_TRUE(mouse.ok());
        ASSERT_TRUE(typeInto(mouse, *parlio, QStringLiteral("Email"), QStringLiteral("camille@exemple.fr")));
        ASSERT_TRUE(typeInto(mouse, *parlio, QStringLiteral("Mot de passe"), QStringLiteral("mot de passe")));
        QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Return")});
        EXPECT_TRUE(waitUntil([&] { return showsHub(*parlio); }, 20000))
            << shownTexts(*parlio).join(u'|').toStdString() << run.errors().toStdString();
        EXPECT_TRUE(QFile::exists(backendFolder() + QStringLiteral("/compte.json")));
        EXPECT_TRUE(SessionStore().load());

        // Parlio quits: the script ends, and the backend with it.
        ::kill(pid_t(*parlio), SIGTERM);
        EXPECT_TRUE(run.waitFinished(20000)) << run.errors().toStdString();
        EXPECT_TRUE(RunScript::waitGone(*backend, 5000));
    }

    // Second start, on another port: Parlio is signed in with the kept session.
    test_support::TargetApp target;
    ASSERT_TRUE(target.start({}, {QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1")}));
    RunScript run;
    ASSERT_TRUE(run.start(environment));
    ASSERT_TRUE(run.waitForBackendUrl(20000)) << run.errors().toStdString();
    const std::optional<qint64> backend = run.waitForChild(QStringLiteral("parlio-local-backend"), 5000);
    const std::optional<qint64> parlio = run.waitForChild(QStringLiteral("parlio"), 10000);
    ASSERT_TRUE(backend && parlio) << run.errors().toStdString();

    // Parlio opens its main window on start, which takes the keyboard; the user goes back
    // to the application they write in.
    ASSERT_TRUE(waitUntil([&] { return focusedPid() == *parlio; }, 20000)) << run.errors().toStdString();
    EXPECT_TRUE(waitUntil([&] { return showsHub(*parlio); }, 20000))
        << shownTexts(*parlio).join(u'|').toStdString();
    QThread::msleep(500);
    // Without a window manager an application's own activation may be refused as older than
    // Parlio's: the window is given the keyboard as a click would.
    QProcess::execute(QStringLiteral("xdotool"),
        {QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(target.windowId())});
    ASSERT_TRUE(target.command(QStringLiteral("focus editable")));
    ASSERT_TRUE(waitUntil([&] { return focusedPid() == target.pid(); }, 5000));

    test_x11::XTestInput keys;
    ASSERT_TRUE(keys.ok());
    ASSERT_TRUE(dictate(keys, 1.5)) << "Parlio never recorded\n" << run.errors().toStdString();

    const std::optional<QString> pasted = target.waitFor(
        [](const QString &line) { return line.startsWith(QStringLiteral("text editable")); }, 60000);
    ASSERT_TRUE(pasted) << whatHappened(run);
    EXPECT_EQ(test_support::TargetApp::unquote(*pasted), QStringLiteral("bonjour Parlio"))
        << whatHappened(run);

    // The dictation's statistics (its two words) reach the local backend with the session's
    // token.
    EXPECT_TRUE(waitUntil(
        [] {
            const QJsonArray rows = storedRows();
            return rows.size() == 1 && rows.at(0).toObject().value(QStringLiteral("mots")).toInteger() == 2;
        },
        15000))
        << QJsonDocument(storedRows()).toJson().toStdString() << run.errors().toStdString();

    // Interrupted (Ctrl+C), the script ends Parlio, then the backend.
    ::kill(pid_t(run.pid()), SIGINT);
    EXPECT_TRUE(run.waitFinished(20000)) << run.errors().toStdString();
    EXPECT_TRUE(RunScript::waitGone(*parlio, 1000));
    EXPECT_TRUE(RunScript::waitGone(*backend, 5000));
}

TEST_F(LocalRun, WithABackendAddressTheRunCommandStartsNoBackend)
{
    // A build configured with an address: a build folder whose cache names one, with this
    // build's programs in it.
    const QString configured = test_support::tempHome() + QStringLiteral("/configured-build");
    ASSERT_TRUE(QDir().mkpath(configured + QStringLiteral("/src/localbackend")));
    QFile cache(configured + QStringLiteral("/CMakeCache.txt"));
    ASSERT_TRUE(cache.open(QIODevice::WriteOnly));
    cache.write("PARLIO_BACKEND_URL:STRING=https://backend.example.org\n");
    cache.close();
    for (const char *program : {"/src/parlio", "/src/localbackend/parlio-local-backend"})
        ASSERT_TRUE(QFile::link(
            QStringLiteral(PARLIO_BUILD_DIR) + QLatin1String(program), configured + QLatin1String(program)));

    const struct {
        const char *how;
        QStringList environment;
    } cases[] = {
        {"at run time", {QStringLiteral("PARLIO_BACKEND_URL=http://127.0.0.1:9")}},
        {"at build time", {QStringLiteral("PARLIO_BUILD_DIR=") + configured}},
    };
    for (const auto &one : cases) {
        SCOPED_TRACE(one.how);
        RunScript run;
        ASSERT_TRUE(run.start(runEnvironment(one.environment)));
        // The script becomes Parlio itself.
        ASSERT_TRUE(
            waitUntil([&] { return RunScript::programOf(run.pid()) == QStringLiteral("parlio"); }, 10000))
            << run.errors().toStdString();
        QThread::msleep(1000);
        EXPECT_FALSE(run.waitForChild(QStringLiteral("parlio-local-backend"), 500));
        EXPECT_FALSE(run.errors().contains(QStringLiteral("local backend on")));
        EXPECT_FALSE(QDir(backendFolder()).exists());
    }
}

TEST_F(LocalRun, KillingTheRunCommandOutrightStopsTheBackend)
{
    RunScript run;
    ASSERT_TRUE(run.start(runEnvironment()));
    ASSERT_TRUE(run.waitForBackendUrl(20000)) << run.errors().toStdString();
    const std::optional<qint64> backend = run.waitForChild(QStringLiteral("parlio-local-backend"), 5000);
    const std::optional<qint64> parlio = run.waitForChild(QStringLiteral("parlio"), 10000);
    ASSERT_TRUE(backend && parlio);

    ::kill(pid_t(run.pid()), SIGKILL);
    EXPECT_TRUE(RunScript::waitGone(*backend, 5000));
    // Parlio itself has no one to stop it now.
    ::kill(pid_t(*parlio), SIGTERM);
    EXPECT_TRUE(RunScript::waitGone(*parlio, 5000));
}
