// Paste against real applications on a private X server: the project's test application
// with its text field, and a terminal-like window known by its WM_CLASS.
#include "app/paste/clipboard_watch.h"
#include "app/paste/paste_restore.h"
#include "app/paste/paster.h"
#include "platform/clock.h"
#include "platform/desktop_windows.h"
#include "platform/injected_keys.h"
#include "platform/key_sender.h"
#include "platform/timeline.h"
#include "support/target_app/target_app_driver.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

// Spins the event loop in 5 ms slices so clipboard requests and target output are handled while
// waiting; done is checked before the deadline, so a condition already met succeeds even with a
// zero timeout.
bool waitUntil(const std::function<bool()> &done, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

void keepServing(int ms)
{
    // A condition that never holds just serves events for ms milliseconds, letting this process
    // answer clipboard requests meanwhile.
    waitUntil([] { return false; }, ms);
}

class PasteX11 : public ::testing::Test {
protected:
    void SetUp() override
    {
        // System clock and shared timeline: restores here happen in real time.
        ClipboardWatch::install(
            std::make_unique<ClipboardWatch>(QGuiApplication::clipboard(), platform::Clock::system()));
        PasteRestore::install(std::make_unique<PasteRestore>(platform::Timeline::shared()));
    }

    void TearDown() override { target.stop(); }

    // Has the target copy something and waits until this process has seen the change.
    void targetCopies(const QString &command)
    {
        // Waits on the change count rather than the text, so a copy is awaited even if its text
        // matches the previous one.
        const qint64 before = ClipboardWatch::shared().changeCount();
        ASSERT_TRUE(target.command(command));
        ASSERT_TRUE(waitUntil([&] { return ClipboardWatch::shared().changeCount() != before; }, 3000));
    }

    // The target's clipboard report: its text line and every format line.
    QStringList targetClipboard()
    {
        // Only the lines printed after this command are returned.
        const qsizetype from = target.lines().size();
        EXPECT_TRUE(target.command(QStringLiteral("clipboard")));
        return target.lines().mid(from);
    }

    test_support::TargetApp target;
};

TEST_F(PasteX11, TheTextReachesTheFocusedFieldAndTheUsersCopyComesBack)
{
    ASSERT_TRUE(target.start());
    targetCopies(QStringLiteral("clipboard-text copie de l'utilisateur"));
    const QString text
        = QStringLiteral("Bonjour Marie, je t'envoie le compte rendu de la réunion de ce matin. ");

    Paster::paste(text);
    // Every injected event was noted for the key listener: Ctrl, V, V up, Ctrl up.
    platform::InjectedKeys &injected = platform::InjectedKeys::shared();
    EXPECT_TRUE(injected.consume(37, true));
    EXPECT_TRUE(injected.consume(55, true));
    EXPECT_TRUE(injected.consume(55, false));
    EXPECT_TRUE(injected.consume(37, false));

    // The target prints its field's content after each change, as a JSON-style list.
    ASSERT_TRUE(target.waitFor(
        [&](const QString &line) { return line == u"text editable " + QStringLiteral("[\"%1\"]").arg(text); },
        5000));
    // 4000 ms leaves room over the 3000 ms latest restore.
    ASSERT_TRUE(waitUntil([] { return !PasteRestore::shared().waiting(); }, 4000));
    // Keeps answering clipboard requests so the target's report can read the restored contents
    // this process now holds.
    keepServing(100);
    EXPECT_TRUE(targetClipboard().contains(QStringLiteral("clipboard-text [\"copie de l'utilisateur\"]")));
}

// The dictation key may still be down when the text comes: Ctrl+Alt+V pastes nothing, so
// the held Alt is released first.
TEST_F(PasteX11, AModifierTheUserStillHoldsIsReleasedBeforeThePaste)
{
    ASSERT_TRUE(target.start());
    // xdotool's exit code 0 confirms the key is down before the paste.
    ASSERT_EQ(
        QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("keydown"), QStringLiteral("Alt_L")}),
        0);
    Paster::paste(QStringLiteral("malgré la touche Alt"));
    const bool arrived
        = target
              .waitFor(
                  [](const QString &line) { return line == u"text editable [\"malgré la touche Alt\"]"; },
                  5000)
              .has_value();
    // Released before the expectation is checked, so a failure leaves no Alt held.
    QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("keyup"), QStringLiteral("Alt_L")});
    EXPECT_TRUE(arrived);
}

TEST_F(PasteX11, AnImageOnTheClipboardSurvivesAPaste)
{
    ASSERT_TRUE(target.start());
    targetCopies(QStringLiteral("clipboard-image"));
    const QStringList copied = target.lines().filter(QStringLiteral("clipboard-image "));
    ASSERT_EQ(copied.size(), 1);
    // The image's hash is the second space-separated field of the target's report line.
    const QString md5 = copied.constFirst().section(u' ', 1);

    Paster::paste(QStringLiteral("une image plus tard"));
    ASSERT_TRUE(target.waitFor(
        [](const QString &line) { return line.startsWith(u"text editable [\"une image"); }, 5000));
    ASSERT_TRUE(waitUntil([] { return !PasteRestore::shared().waiting(); }, 4000));
    const QStringList report = targetClipboard();
    const bool imageBack = std::any_of(report.begin(), report.end(),
        [&](const QString &line) { return line.startsWith(u"clipboard image/png ") && line.endsWith(md5); });
    EXPECT_TRUE(imageBack) << report.join(u'\n').toStdString();
}

TEST_F(PasteX11, ATerminalGetsCtrlShiftVAndNeverCtrlC)
{
    ASSERT_TRUE(target.start({QStringLiteral("--terminal")}));
    Paster::paste(QStringLiteral("git status"));
    ASSERT_TRUE(target.waitForPrefix(QStringLiteral("paste "), 5000));
    EXPECT_TRUE(target.lines().contains(QStringLiteral("paste [\"git status\"]")));
    EXPECT_TRUE(target.lines().contains(QStringLiteral("key ctrl+shift+v")));
    // Serving 200 ms more gives a late Ctrl+C or Ctrl+V time to reach the target and show up.
    keepServing(200);
    EXPECT_FALSE(target.lines().contains(QStringLiteral("key ctrl+c")));
    EXPECT_FALSE(target.lines().contains(QStringLiteral("key ctrl+v")));
}

TEST_F(PasteX11, APasswordManagersCopyIsNeverTheRecentText)
{
    ASSERT_TRUE(target.start());
    // The target copies with the password-manager marker, so the watch must not offer it.
    targetCopies(QStringLiteral("clipboard-secret correct-horse-battery"));
    EXPECT_EQ(ClipboardWatch::shared().recentText(), std::nullopt);
    targetCopies(QStringLiteral("clipboard-text Bonjour tout le monde"));
    // A later plain copy is recent again: the marker does not outlast its copy.
    EXPECT_EQ(ClipboardWatch::shared().recentText(), QStringLiteral("Bonjour tout le monde"));
}

TEST_F(PasteX11, TheActiveWindowIsTheTargetsWithItsTitle)
{
    ASSERT_TRUE(target.start({QStringLiteral("--title"), QStringLiteral("Brouillon — test")}));
    // Asked of the real window system, not a fake.
    const std::optional<platform::WindowFacts> front = platform::DesktopWindows::shared().active();
    ASSERT_TRUE(front);
    EXPECT_EQ(front->id, target.windowId());
    EXPECT_EQ(front->pid, target.pid());
    EXPECT_EQ(front->instance, QStringLiteral("parlio-test-target"));
    const std::optional<platform::RunningApp> app = platform::frontApplication();
    ASSERT_TRUE(app);
    EXPECT_EQ(Paster::focusedWindow(app), target.windowId());
    EXPECT_EQ(Paster::title(Paster::focusedWindow(app)), QStringLiteral("Brouillon — test"));
    // The target's own window id counts as still on.
    EXPECT_TRUE(Paster::stillOn(app, target.windowId()));
}

} // namespace
