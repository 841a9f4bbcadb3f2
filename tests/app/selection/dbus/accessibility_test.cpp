// The accessibility adapter against the project's test application, on a private X server
// and a private accessibility bus: what has the focus, the selection, the copy key's
// fallback, a frozen application, and turning the bus on at launch.
#include "app/access/trust_repair_at_launch.h"
#include "app/paste/clipboard_watch.h"
#include "app/paste/paste_restore.h"
#include "app/paste/paster.h"
#include "app/selection/selection_reader.h"
#include "fakes/fake_install_location.h"
#include "platform/accessibility_bus.h"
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

#include <gtest/gtest.h>

#include <csignal>

namespace {

using Outcome = std::optional<std::optional<Selection>>;

// Checks the predicate before the deadline, so a condition that is already true succeeds even with
// no time left. Between tries it runs the Qt event loop for up to 10 ms, which lets D-Bus replies
// and clipboard signals arrive. It returns false only once the deadline has passed with the
// predicate still false.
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

// Each test gets new instances: SetUp installs the real AT-SPI adapter, a clipboard watch on the
// system clipboard with the system clock, and a paste restore on the shared timeline.
class AccessibilityAdapter : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::Accessibility::install(std::make_unique<platform::AtspiAccessibility>());
        ClipboardWatch::install(
            std::make_unique<ClipboardWatch>(QGuiApplication::clipboard(), platform::Clock::system()));
        PasteRestore::install(std::make_unique<PasteRestore>(platform::Timeline::shared()));
    }

    void TearDown() override
    {
        // Resumes a target that freeze() stopped before stop() is asked to end it.
        if (frozen_)
            ::kill(pid_t(target.pid()), SIGCONT);
        target.stop();
    }

    // The tree of an application that has just started or changed takes a moment to say so.
    Paster::Focus focusSettlingOn(Paster::Focus expected)
    {
        // Returns the last focus observed rather than the expected one, so a timeout makes the
        // EXPECT_EQ print what was actually seen.
        Paster::Focus focus = Paster::focus();
        waitUntil([&] { return (focus = Paster::focus()) == expected; }, 3000);
        return focus;
    }

    // Same settling as focusSettlingOn, for the selection. On a timeout the last outcome is
    // returned, so a failure shows the real answer.
    Outcome selectionSettling(const Outcome &expected)
    {
        Outcome outcome = SelectionReader::viaAccessibility();
        waitUntil([&] { return (outcome = SelectionReader::viaAccessibility()) == expected; }, 3000);
        return outcome;
    }

    // viaCopy answers through its callback, possibly later. If no answer comes within 2 s, the
    // outer optional stays empty, and that compares unequal to every expected outcome.
    Outcome readViaCopy()
    {
        Outcome result;
        SelectionReader::viaCopy([&](std::optional<Selection> selection) { result = selection; });
        waitUntil([&] { return result.has_value(); }, 2000);
        return result;
    }

    // Waits for the watch's change count to move, so the user's copy is recorded before the test
    // goes on.
    void targetCopies(const QString &command)
    {
        const qint64 before = ClipboardWatch::shared().changeCount();
        ASSERT_TRUE(target.command(command));
        ASSERT_TRUE(waitUntil([&] { return ClipboardWatch::shared().changeCount() != before; }, 3000));
    }

    // Records the stop so that TearDown sends SIGCONT.
    void freeze()
    {
        ASSERT_EQ(::kill(pid_t(target.pid()), SIGSTOP), 0);
        frozen_ = true;
    }

    test_support::TargetApp target;
    bool frozen_ = false;
};

// Both the editable and the read-only field count as text, while the button counts as none.
TEST_F(AccessibilityAdapter, TheFocusedWidgetIsClassified)
{
    ASSERT_TRUE(target.start());
    ASSERT_TRUE(target.command(QStringLiteral("focus editable")));
    EXPECT_EQ(focusSettlingOn(Paster::Focus::text), Paster::Focus::text);
    ASSERT_TRUE(target.command(QStringLiteral("focus button")));
    EXPECT_EQ(focusSettlingOn(Paster::Focus::none), Paster::Focus::none);
    ASSERT_TRUE(target.command(QStringLiteral("focus readonly")));
    EXPECT_EQ(focusSettlingOn(Paster::Focus::text), Paster::Focus::text);
}

TEST_F(AccessibilityAdapter, TheEditableSelectionIsEditableAndTheReadOnlyOneIsNot)
{
    ASSERT_TRUE(target.start());
    ASSERT_TRUE(target.command(QStringLiteral("set editable Bonjour tout le monde")));
    ASSERT_TRUE(target.command(QStringLiteral("focus editable")));
    // Start 8, length 4: in "Bonjour tout le monde" index 8 is the "t" after "Bonjour ", so the
    // selection is "tout".
    ASSERT_TRUE(target.command(QStringLiteral("select editable 8 4")));
    const Outcome editable(Selection{QStringLiteral("tout"), true});
    EXPECT_EQ(selectionSettling(editable), editable);

    ASSERT_TRUE(target.command(QStringLiteral("set readonly REF-2026-042")));
    ASSERT_TRUE(target.command(QStringLiteral("focus readonly")));
    // Start 0, length 12 covers the whole 12-character reference. It is read back with editable
    // false.
    ASSERT_TRUE(target.command(QStringLiteral("select readonly 0 12")));
    const Outcome readOnly(Selection{QStringLiteral("REF-2026-042"), false});
    EXPECT_EQ(selectionSettling(readOnly), readOnly);
}

TEST_F(AccessibilityAdapter, TheButtonHasNoSelection)
{
    ASSERT_TRUE(target.start());
    targetCopies(QStringLiteral("clipboard-text copie de l'utilisateur"));
    ASSERT_TRUE(target.command(QStringLiteral("focus button")));
    // The focus must have settled on the button first; otherwise the next read could still see the
    // editable field.
    ASSERT_EQ(focusSettlingOn(Paster::Focus::none), Paster::Focus::none);
    EXPECT_EQ(SelectionReader::viaAccessibility(), Outcome(std::nullopt)); // cannot tell
    const qint64 before = ClipboardWatch::shared().changeCount();
    // The copy fallback finds no selection, and the unchanged change count shows that the user's
    // clipboard was not touched.
    EXPECT_EQ(readViaCopy(), Outcome(std::optional<Selection>()));
    EXPECT_EQ(ClipboardWatch::shared().changeCount(), before);
}

TEST_F(AccessibilityAdapter, AnApplicationWithoutAccessibilityIsReadWithTheCopyKeyAndTheClipboardComesBack)
{
    // No session bus at all for it: it cannot join the accessibility bus.
    ASSERT_TRUE(target.start({QStringLiteral("--no-accessibility")},
        {QStringLiteral("DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/parlio-test-bus")}));
    targetCopies(QStringLiteral("clipboard-text copie de l'utilisateur"));
    ASSERT_TRUE(target.command(QStringLiteral("set editable Bonjour tout le monde")));
    ASSERT_TRUE(target.command(QStringLiteral("focus editable")));
    ASSERT_TRUE(target.command(QStringLiteral("select editable 8 4")));

    // The adapter cannot reach this target, so it answers "cannot tell" (outer optional empty) and
    // leaves the decision to the copy key.
    EXPECT_EQ(SelectionReader::viaAccessibility(), Outcome(std::nullopt));
    // The copy path reports editable false even though the field is editable.
    EXPECT_EQ(readViaCopy(), Outcome(Selection{QStringLiteral("tout"), false}));
    // Only lines printed after this point are searched, so an earlier clipboard report cannot
    // satisfy the check.
    const qsizetype from = target.lines().size();
    ASSERT_TRUE(target.command(QStringLiteral("clipboard")));
    EXPECT_TRUE(
        target.lines().mid(from).contains(QStringLiteral("clipboard-text [\"copie de l'utilisateur\"]")));

    // An image the user copied comes back too.
    targetCopies(QStringLiteral("clipboard-image"));
    // The target reports an image copy as "clipboard-image <digest>". The second space-separated
    // field of the last such line is the digest that the restored image/png must end with.
    const QString md5
        = target.lines().filter(QStringLiteral("clipboard-image ")).constLast().section(u' ', 1);
    EXPECT_EQ(readViaCopy(), Outcome(Selection{QStringLiteral("tout"), false}));
    const qsizetype imageFrom = target.lines().size();
    ASSERT_TRUE(target.command(QStringLiteral("clipboard")));
    const QStringList report = target.lines().mid(imageFrom);
    EXPECT_TRUE(std::any_of(report.begin(), report.end(), [&](const QString &line) {
        return line.startsWith(u"clipboard image/png ") && line.endsWith(md5);
    })) << report.join(u'\n').toStdString();
}

TEST_F(AccessibilityAdapter, ATerminalWindowNeverGetsCtrlC)
{
    // The target runs in its terminal mode, and the copy fallback refuses it with no selection.
    ASSERT_TRUE(target.start({QStringLiteral("--terminal")}));
    EXPECT_EQ(readViaCopy(), Outcome(std::optional<Selection>()));
    // A predicate that is never true turns this into a plain 300 ms pause, so a late key event
    // would be logged before the check.
    waitUntil([] { return false; }, 300);
    EXPECT_FALSE(target.lines().filter(QStringLiteral("key ")).contains(QStringLiteral("key ctrl+c")));
}

// Each question to a stopped application, asked of an adapter that has not met it yet,
// comes back after its time limit (0.25 s) with the fallback answer.
TEST_F(AccessibilityAdapter, AFrozenApplicationCannotHoldUsUp)
{
    ASSERT_TRUE(target.start());
    ASSERT_TRUE(target.command(QStringLiteral("set editable Bonjour tout le monde")));
    ASSERT_TRUE(target.command(QStringLiteral("select editable 8 4")));
    // Settling on text proves that the tree answers before the freeze. The application and field
    // references below are taken while it still does.
    ASSERT_EQ(focusSettlingOn(Paster::Focus::text), Paster::Focus::text);
    const std::optional<platform::AccessibleRef> app
        = platform::Accessibility::shared().application(target.pid());
    ASSERT_TRUE(app);
    const std::optional<platform::AccessibleRef> field
        = platform::Accessibility::shared().focusedElement(target.pid());
    ASSERT_TRUE(field);
    freeze();

    // Each question is paired with a name for the failure message. The lambdas capture app and
    // field by reference, and both outlive the loop.
    const std::vector<std::pair<const char *, std::function<void()>>> questions{
        {"focus", [] { EXPECT_EQ(Paster::focus(), Paster::Focus::unknown); }},
        {"selection", [] { EXPECT_EQ(SelectionReader::viaAccessibility(), Outcome(std::nullopt)); }},
        {"facts", [&] { EXPECT_FALSE(platform::Accessibility::shared().facts(*field)); }},
        {"selectedText", [&] { EXPECT_FALSE(platform::Accessibility::shared().selectedText(*field)); }},
        {"text", [&] { EXPECT_FALSE(platform::Accessibility::shared().text(*field)); }},
        {"name", [&] { EXPECT_FALSE(platform::Accessibility::shared().name(*app)); }},
        {"children", [&] { EXPECT_TRUE(platform::Accessibility::shared().children(*app, 10).isEmpty()); }},
    };
    for (const auto &[name, ask] : questions) {
        // A new adapter is installed before each question, so no question benefits from what an
        // earlier one met.
        platform::Accessibility::install(std::make_unique<platform::AtspiAccessibility>());
        QElapsedTimer clock;
        clock.start();
        ask();
        // Well under a second, whatever the load: a call left to D-Bus's own limit takes 25 s.
        EXPECT_LT(clock.elapsed(), 1000) << name;
    }
}

TEST_F(AccessibilityAdapter, TheFirstLaunchTurnsTheBusOnAndALaterOneOnlyNotesIt)
{
    // The fake install location is built with true, and the bus is reinstalled from nullptr before
    // the shared instance is taken.
    platform::InstallLocation::install(std::make_unique<fakes::FakeInstallLocation>(true));
    platform::AccessibilityBus::install(nullptr);
    // Empty preferences make this call a first launch.
    Prefs::resetForTesting();
    platform::AccessibilityBus &bus = platform::AccessibilityBus::shared();
    ASSERT_FALSE(bus.isEnabled());

    // The first launch enables the bus and sets both accessRepairDone and askedTrust.
    app::repairTrustAtLaunch();
    EXPECT_TRUE(bus.isEnabled());
    EXPECT_EQ(Prefs::standard().boolean(QStringLiteral("accessRepairDone")), true);
    EXPECT_EQ(Prefs::standard().boolean(QStringLiteral("askedTrust")), true);

    // Preferences are cleared but the bus stays enabled. The second launch then records
    // accessRepairDone only, and askedTrust stays unset (nullopt).
    Prefs::standard().clear();
    app::repairTrustAtLaunch();
    EXPECT_EQ(Prefs::standard().boolean(QStringLiteral("accessRepairDone")), true);
    EXPECT_EQ(Prefs::standard().boolean(QStringLiteral("askedTrust")), std::nullopt);
}

} // namespace
