// Names against the project's test application on a private X server and accessibility
// bus: the names of its window, never its password field, a frozen application that cannot
// hold the reading up, and a name corrected with the keyboard after a paste; the pasted text
// found again in a GTK editor's field (Mousepad).
#include "app/names/learner.h"
#include "app/names/screen_names.h"
#include "app/paste/clipboard_watch.h"
#include "app/paste/paste_restore.h"
#include "app/paste/paster.h"
#include "fakes/fake_accessibility_bus.h"
#include "fakes/fake_relay.h"
#include "platform/accessibility.h"
#include "platform/atspi_accessibility.h"
#include "platform/clock.h"
#include "platform/desktop_windows.h"
#include "platform/key_sender.h"
#include "platform/running_app.h"
#include "platform/timeline.h"
#include "store/defaults.h"
#include "store/prefs.h"
#include "support/target_app/target_app_driver.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <csignal>
#include <cstdlib>

namespace {

using fakes::FakeRelay;

bool waitUntil(const std::function<bool()> &done, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// Presses and releases keys by their keycodes in the server's default (evdev) layout.
void typeKeys(std::initializer_list<quint8> keycodes)
{
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    ASSERT_FALSE(xcb_connection_has_error(c));
    for (const quint8 key : keycodes) {
        xcb_test_fake_input(c, XCB_KEY_PRESS, key, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(c, XCB_KEY_RELEASE, key, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    }
    // A round trip before closing: the server has handled the keys when it answers.
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    xcb_disconnect(c);
}
constexpr quint8 backSpace = 22;
constexpr quint8 letterT = 28;

QStringList &captured()
{
    static QStringList lines;
    return lines;
}
QtMessageHandler previous = nullptr;
void keep(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message.startsWith(u"Parlio apprentissage : "))
        captured() << message;
    if (previous)
        previous(type, context, message);
}

class NamesOnTheDesktop : public ::testing::Test {
protected:
    void SetUp() override
    {
        captured().clear();
        previous = qInstallMessageHandler(keep);
        platform::Accessibility::install(std::make_unique<platform::AtspiAccessibility>());
        // "Trusted": the private bus is reachable whatever its IsEnabled setting says.
        platform::AccessibilityBus::install(std::make_unique<fakes::FakeAccessibilityBus>(true));
        ClipboardWatch::install(
            std::make_unique<ClipboardWatch>(QGuiApplication::clipboard(), platform::Clock::system()));
        PasteRestore::install(std::make_unique<PasteRestore>(platform::Timeline::shared()));
    }

    void TearDown() override
    {
        if (frozen)
            ::kill(pid_t(target.pid()), SIGCONT);
        target.stop();
        qInstallMessageHandler(previous);
    }

    std::optional<QStringList> readNames(qint64 *elapsedMs = nullptr)
    {
        platform::RunningApp app;
        app.pid = target.pid();
        std::optional<QStringList> got;
        QElapsedTimer clock;
        clock.start();
        // The reader the application uses: AT-SPI on the test's accessibility bus.
        ScreenNames().read(app, [&](QStringList names) {
            got = names;
            if (elapsedMs)
                *elapsedMs = clock.elapsed();
        });
        // Generous: a reading held up by a frozen application shows in its time, measured above.
        waitUntil([&] { return got.has_value(); }, 20'000);
        return got;
    }

    test_support::TargetApp target;
    bool frozen = false;
};

TEST_F(NamesOnTheDesktop, TheWindowsNamesAreReadButNeverThePasswordField)
{
    ASSERT_TRUE(target.start(
        {QStringLiteral("--password"), QStringLiteral("--label"), QStringLiteral("Bonjour Marie"),
            QStringLiteral("--label"), QStringLiteral("Le rapport de la SNCF arrive")}));
    // A secret that would pass for a name (letters and digits) if it were ever read.
    ASSERT_TRUE(target.command(QStringLiteral("set password Zorglub42")));
    ASSERT_TRUE(target.command(QStringLiteral("set readonly Dossier K2000")));
    // The tree of a new application takes a moment to be complete.
    std::optional<QStringList> names;
    waitUntil(
        [&] {
            names = readNames();
            return names && names->contains(QStringLiteral("K2000"));
        },
        5000);
    ASSERT_TRUE(names);
    EXPECT_TRUE(names->contains(QStringLiteral("Marie"))) << names->join(u' ').toStdString();
    EXPECT_TRUE(names->contains(QStringLiteral("SNCF"))) << names->join(u' ').toStdString();
    EXPECT_TRUE(names->contains(QStringLiteral("K2000"))) << names->join(u' ').toStdString();
    EXPECT_FALSE(names->contains(QStringLiteral("Zorglub42"))) << names->join(u' ').toStdString();

    // Nor does the walk's text hold the secret, whatever the name rules would make of it.
    platform::AtspiAccessibility walker(ScreenNames::callTimeoutMs, 2000, false);
    const QString text = ScreenNames::collect(walker, target.pid(), QDeadlineTimer(2000));
    EXPECT_TRUE(text.contains(QStringLiteral("Bonjour Marie")));
    EXPECT_FALSE(text.contains(QStringLiteral("Zorglub"))) << text.toStdString();
}

TEST_F(NamesOnTheDesktop, AFrozenApplicationCannotHoldTheReadingUp)
{
    ASSERT_TRUE(target.start({QStringLiteral("--label"), QStringLiteral("Bonjour Marie")}));
    ASSERT_TRUE(waitUntil(
        [&] {
            const auto names = readNames();
            return names && names->contains(QStringLiteral("Marie"));
        },
        5000));
    ASSERT_EQ(::kill(pid_t(target.pid()), SIGSTOP), 0);
    frozen = true;
    qint64 elapsed = -1;
    EXPECT_EQ(readNames(&elapsed), QStringList());
    EXPECT_GE(elapsed, 0);
    // Within the reading's budget and the one call under way at its end (0.4 s), plus what a
    // loaded machine adds to the worker's start and the delivery; a call left to D-Bus's own
    // limit would take 25 s. The bound sits between the two, far from both.
    EXPECT_LE(elapsed, 5000);
}

TEST_F(NamesOnTheDesktop, ANameCorrectedAfterAPasteIsLearned)
{
    FakeRelay relay;
    relay.answer(FakeRelay::text(QStringLiteral("{\"mots\": [\"Dupont\"]}")));
    ASSERT_TRUE(target.start());
    ASSERT_TRUE(target.command(QStringLiteral("focus editable")));
    std::optional<platform::RunningApp> app;
    ASSERT_TRUE(
        waitUntil([&] { return (app = platform::frontApplication()) && app->pid == target.pid(); }, 3000));

    const QString pasted = QStringLiteral("Rendez-vous avec Jean Dupond");
    Paster::paste(pasted);
    ASSERT_TRUE(target.waitFor([&](const QString &line) { return line.contains(u"Dupond"); }));
    QStringList learned;
    Learner::watch(pasted, app, [&](QStringList words) { learned << words; });
    ASSERT_TRUE(waitUntil([] { return !captured().isEmpty(); }, 3000));
    ASSERT_TRUE(captured().constFirst().contains(u"suivi du champ dans "))
        << captured().join(u'\n').toStdString();

    typeKeys({backSpace, letterT});
    ASSERT_TRUE(target.waitFor([](const QString &line) { return line.contains(u"Jean Dupont\""); }))
        << target.lines().join(u'\n').toStdString();
    waitUntil([] { return false; }, 1200); // a tick reads the corrected text
    ASSERT_TRUE(target.command(QStringLiteral("focus button")));
    ASSERT_TRUE(waitUntil([&] { return !learned.isEmpty(); }, 5000)) << captured().join(u'\n').toStdString();
    EXPECT_EQ(learned, QStringList{QStringLiteral("Dupont")});
    EXPECT_EQ(
        Prefs::d().text(QStringLiteral("vocabulary")), QStringLiteral("Nimbo, Parlio, Lustrin, Dupont"));
    EXPECT_TRUE(captured().contains(QStringLiteral("Parlio apprentissage : candidats : Dupont")));
    ASSERT_EQ(relay.posts().size(), 1);
    EXPECT_EQ(relay.posts().constFirst().json().value(QStringLiteral("texte")).toString(),
        QStringLiteral("Dupont"));
}

// The learner finds the pasted text in a GTK editor's text view, as in the Qt test
// application: it reads the focused object of the application the text went to, once the
// text is there.
TEST_F(NamesOnTheDesktop, ThePastedTextIsFoundInAGtkEditor)
{
    const QString mousepad = QStandardPaths::findExecutable(QStringLiteral("mousepad"));
    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    if (mousepad.isEmpty() || xdotool.isEmpty())
        GTEST_SKIP() << "needs mousepad and xdotool";
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("note.txt"));
    QProcess editor;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("NO_AT_BRIDGE"));
    environment.insert(QStringLiteral("GTK_MODULES"), QStringLiteral("gail:atk-bridge"));
    editor.setProcessEnvironment(environment);
    editor.start(mousepad, {QStringLiteral("--disable-server"), file});
    ASSERT_TRUE(editor.waitForStarted(5000));
    // No window manager: the editor's window is given the keyboard by hand, as a desktop would.
    std::optional<platform::RunningApp> app;
    const auto focusEditor = [&] {
        QProcess search;
        search.start(xdotool,
            {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                QString::number(editor.processId())});
        search.waitForFinished(3000);
        const QByteArray window = search.readAllStandardOutput().split('\n').value(0).trimmed();
        if (!window.isEmpty())
            QProcess::execute(xdotool, {QStringLiteral("windowfocus"), QString::fromLatin1(window)});
        return (app = platform::frontApplication()) && app->pid == editor.processId();
    };
    ASSERT_TRUE(waitUntil(focusEditor, 10000));
    waitUntil([] { return false; }, 1000); // the text view takes the focus

    const QString pasted = QStringLiteral("Rendez-vous avec Jean Dupond");
    Paster::paste(pasted);
    waitUntil([] { return false; }, 300);
    Learner::watch(pasted, app, {});
    EXPECT_TRUE(waitUntil(
        [] {
            return !captured().isEmpty() && !captured().constLast().contains(u"introuvable")
                && captured().constLast().contains(u"suivi du champ");
        },
        4000))
        << captured().join(u'\n').toStdString();
    editor.kill();
    editor.waitForFinished(3000);
}

} // namespace
