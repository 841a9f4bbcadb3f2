// The real program where the desktop shows no tray icon: a private X server and session bus
// with its accessibility bus, and no StatusNotifier watcher nor XEmbed tray. A signed-in
// user's hub offers "Quitter Parlio" at the sidebar's foot, and clicking it ends Parlio with
// status 0; Ctrl+Q does the same from the main window and from the settings window; the offer
// follows a panel's StatusNotifier watcher as it goes and comes back. And the X server going
// away under a running Parlio ends it without a crash.
#include "status_notifier_watcher.h"

#include "account/session_store.h"
#include "platform/accessibility.h"
#include "store/defaults.h"
#include "store/prefs.h"
#include "support/x11/private_x_server.h"
#include "support/x11/x11_input.h"

#include "screen_reader.h"
#include "signed_in_program.h"

#include <QDateTime>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <functional>
#include <optional>

namespace {

QString parlioBinary()
{
    return QString::fromLocal8Bit(qgetenv("PARLIO_BINARY"));
}

// Waits while this process answers on the session bus (the panel's watcher lives here).
bool waitFor(const std::function<bool()> &done, int timeoutMs)
{
    return QTest::qWaitFor(done, timeoutMs);
}

bool showsHub(qint64 pid)
{
    const QStringList texts = screen_reader::shownTexts(pid);
    return texts.contains(QStringLiteral("Accueil")) && texts.contains(QStringLiteral("Historique"));
}

// The ids of the visible windows with exactly that name on `display` (this test's own when
// empty).
QStringList windowsNamed(const QString &name, const QString &display = {})
{
    QProcess search;
    if (!display.isEmpty()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), display);
        search.setProcessEnvironment(environment);
    }
    search.start(QStringLiteral("xdotool"),
        {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
            QLatin1Char('^') + name + QLatin1Char('$')});
    search.waitForFinished(5000);
    return QString::fromLatin1(search.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The main window: named "Parlio" and wider than the pill, which bears the same name.
std::optional<unsigned long> mainWindow(const QString &display = {})
{
    Display *x = XOpenDisplay(display.isEmpty() ? nullptr : display.toLocal8Bit().constData());
    if (!x)
        return std::nullopt;
    std::optional<unsigned long> found;
    for (const QString &id : windowsNamed(QStringLiteral("Parlio"), display)) {
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(x, id.toULong(), &attributes) && attributes.width >= 600)
            found = id.toULong();
    }
    XCloseDisplay(x);
    return found;
}

void giveFocus(unsigned long window)
{
    QProcess::execute(QStringLiteral("xdotool"),
        {QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(window)});
}

// Ctrl+Q as the keyboard types it: the key that gives "q" in the current layout.
void pressCtrlQ()
{
    Display *x = XOpenDisplay(nullptr);
    ASSERT_NE(x, nullptr);
    const unsigned control = XKeysymToKeycode(x, XK_Control_L);
    const unsigned q = XKeysymToKeycode(x, XK_q);
    XCloseDisplay(x);
    test_x11::XTestInput keys;
    ASSERT_TRUE(keys.ok());
    keys.press(control);
    keys.tap(q);
    keys.release(control);
    keys.sync();
}

class TraylessProcess : public ::testing::Test {
protected:
    void SetUp() override { signed_in_program::seedSignedInUser(); }

    void TearDown() override
    {
        for (QProcess *process : {&parlio, &again}) {
            if (process->state() != QProcess::NotRunning) {
                process->terminate();
                if (!process->waitForFinished(10000))
                    process->kill();
            }
        }
    }

    // Starts Parlio and waits for its hub.
    void startToTheHub()
    {
        parlio.setProcessEnvironment(signed_in_program::environment());
        parlio.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        parlio.start(parlioBinary(), {});
        ASSERT_TRUE(parlio.waitForStarted(5000));
        ASSERT_TRUE(waitFor([this] { return showsHub(parlio.processId()); }, 60000))
            << screen_reader::shownTexts(parlio.processId()).join(u'|').toStdString();
    }

    // Parlio ended by itself, with status 0.
    void expectQuitCleanly()
    {
        ASSERT_TRUE(parlio.waitForFinished(30000)) << "Parlio did not quit";
        EXPECT_EQ(parlio.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(parlio.exitCode(), 0);
    }

    QProcess parlio;
    QProcess again;
};

// Closing the window leaves Parlio running; started again, Parlio brings its window
// forward, whose sidebar quits it.
TEST_F(TraylessProcess, TheSidebarOffersQuitterParlioWhichEndsIt)
{
    ASSERT_NO_FATAL_FAILURE(startToTheHub());
    const qint64 pid = parlio.processId();
    ASSERT_TRUE(waitFor(
        [&] { return signed_in_program::shownButton(pid, QStringLiteral("Quitter Parlio")).has_value(); },
        20000));

    const std::optional<unsigned long> window = mainWindow();
    ASSERT_TRUE(window);
    ASSERT_TRUE(test_x11::askToClose(*window));
    ASSERT_TRUE(waitFor([] { return !mainWindow(); }, 10000));
    QTest::qWait(1000);
    EXPECT_EQ(parlio.state(), QProcess::Running);

    again.setProcessEnvironment(signed_in_program::environment());
    again.start(parlioBinary(), {});
    ASSERT_TRUE(again.waitForFinished(60000));
    EXPECT_EQ(again.exitCode(), 0);
    ASSERT_TRUE(waitFor([] { return mainWindow().has_value(); }, 20000));
    std::optional<platform::AccessibleRef> quit;
    ASSERT_TRUE(waitFor(
        [&] {
            return (quit = signed_in_program::shownButton(pid, QStringLiteral("Quitter Parlio"))).has_value();
        },
        20000));
    ASSERT_TRUE(signed_in_program::clickOn(*quit));
    expectQuitCleanly();
}

TEST_F(TraylessProcess, CtrlQQuitsFromTheMainWindow)
{
    ASSERT_NO_FATAL_FAILURE(startToTheHub());
    const std::optional<unsigned long> window = mainWindow();
    ASSERT_TRUE(window);
    giveFocus(*window);
    ASSERT_NO_FATAL_FAILURE(pressCtrlQ());
    expectQuitCleanly();
}

TEST_F(TraylessProcess, CtrlQQuitsFromTheSettingsWindow)
{
    ASSERT_NO_FATAL_FAILURE(startToTheHub());
    // The account row at the sidebar's foot opens the settings.
    std::optional<platform::AccessibleRef> account;
    ASSERT_TRUE(waitFor(
        [&] {
            return (
                account = signed_in_program::shownButton(parlio.processId(), QStringLiteral("Mon compte")))
                .has_value();
        },
        20000));
    ASSERT_TRUE(signed_in_program::clickOn(*account));
    QStringList settings;
    ASSERT_TRUE(
        waitFor([&] { return !(settings = windowsNamed(QStringLiteral("Réglages"))).isEmpty(); }, 20000));
    giveFocus(settings.first().toULong());
    ASSERT_NO_FATAL_FAILURE(pressCtrlQ());
    expectQuitCleanly();
}

// A panel's StatusNotifier watcher (with its host) that goes away leaves Parlio's icon
// nowhere: the sidebar offers to quit until it is back.
TEST_F(TraylessProcess, TheOfferFollowsThePanelsWatcherAsItGoesAndComesBack)
{
    StatusNotifierWatcher watcher;
    ASSERT_TRUE(watcher.publish());
    ASSERT_NO_FATAL_FAILURE(startToTheHub());
    const qint64 pid = parlio.processId();
    ASSERT_TRUE(waitFor([&] { return !watcher.items().isEmpty(); }, 20000));
    ASSERT_TRUE(screen_reader::find(pid, QStringLiteral("Quitter Parlio"), {QStringLiteral("push button")}))
        << "the sidebar's row, hidden";
    EXPECT_FALSE(signed_in_program::shownButton(pid, QStringLiteral("Quitter Parlio")));

    watcher.withdraw();
    EXPECT_TRUE(waitFor(
        [&] { return signed_in_program::shownButton(pid, QStringLiteral("Quitter Parlio")).has_value(); },
        20000));

    ASSERT_TRUE(watcher.publish());
    // Qt registers the icon again with the watcher that came back.
    EXPECT_TRUE(waitFor([&] { return !watcher.items().isEmpty(); }, 20000));
    EXPECT_TRUE(waitFor(
        [&] { return !signed_in_program::shownButton(pid, QStringLiteral("Quitter Parlio")).has_value(); },
        20000));
    EXPECT_EQ(parlio.state(), QProcess::Running);
}

struct ServerLossCase {
    const char *label;
    bool signedIn;
    bool windowClosed;
};

class XServerLoss : public ::testing::TestWithParam<ServerLossCase> { };

// The server goes (killed, as a crash or a session's end kills it) while Parlio runs: Parlio
// ends with a status of its own, never by a signal, whatever windows it had.
TEST_P(XServerLoss, ParlioEndsWithoutACrash)
{
    const ServerLossCase &c = GetParam();
    if (c.signedIn)
        signed_in_program::seedSignedInUser();
    test_x11::PrivateXServer server;
    ASSERT_FALSE(server.display().isEmpty()) << "Xvfb did not start: " << server.said().toStdString();

    QProcess parlio;
    parlio.setProcessEnvironment(signed_in_program::environment(server.display()));
    parlio.setProcessChannelMode(QProcess::ForwardedChannels);
    parlio.start(parlioBinary(), {});
    ASSERT_TRUE(parlio.waitForStarted(5000));
    std::optional<unsigned long> window;
    ASSERT_TRUE(waitFor([&] { return (window = mainWindow(server.display())).has_value(); }, 60000));
    if (c.windowClosed) {
        ASSERT_TRUE(test_x11::askToClose(*window, server.display().toLocal8Bit()));
        ASSERT_TRUE(waitFor([&] { return !mainWindow(server.display()); }, 10000));
    }
    // Settled: the views shown, the pill up, the services started.
    QTest::qWait(2000);
    ASSERT_EQ(parlio.state(), QProcess::Running);

    server.kill();
    ASSERT_TRUE(parlio.waitForFinished(30000)) << "Parlio outlived its X server";
    EXPECT_EQ(parlio.exitStatus(), QProcess::NormalExit) << "ended by a signal";
    EXPECT_TRUE(parlio.exitCode() == 0 || parlio.exitCode() == 1) << parlio.exitCode();
}

INSTANTIATE_TEST_SUITE_P(Windows, XServerLoss,
    ::testing::Values(ServerLossCase{"SignInGate", false, false}, ServerLossCase{"Hub", true, false},
        ServerLossCase{"WindowClosed", true, true}),
    [](const auto &info) { return std::string(info.param.label); });

} // namespace
