// --pastetest run as the real program on a private X server, the project's test application
// in front with its text field focused: the sentence goes into the field, and the clipboard
// lines show it, then the previous contents back.
#include "../parlio_process.h"

#include "support/printers.h"
#include "support/target_app/target_app_driver.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace {

TEST(PasteCheck, PastesIntoTheApplicationInFrontAndWatchesTheClipboardForThreeAndAHalfSeconds)
{
    // The target application is started and its text field focused before the run, so the pasted
    // sentence has a field to land in.
    test_support::TargetApp target;
    ASSERT_TRUE(target.start());
    ASSERT_TRUE(target.command(QStringLiteral("focus editable")));

    const auto run = checks_test::runParlio({QStringLiteral("--pastetest")});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0);
    const QStringList lines = run.lines();
    // 15 lines: one trust and front-window line, then 14 clipboard readings taken every 0.25 s
    // from 0.25 s to 3.50 s.
    ASSERT_EQ(lines.size(), 15) << run.out.toStdString();
    // The session's accessibility bus starts disabled.
    EXPECT_EQ(lines.at(0), QStringLiteral("confiance : false | devant : parlio-test-target"));
    for (int i = 1; i < 15; ++i) {
        // For example, i = 14 gives the prefix "3.50 s : presse-papiers = ".
        const QString at = QString::asprintf("%.2f s : presse-papiers = ", i * 0.25);
        EXPECT_TRUE(lines.at(i).startsWith(at)) << lines.at(i).toStdString();
    }
    // The first reading holds the pasted sentence; the last shows the clipboard back to what it
    // held before.
    EXPECT_EQ(lines.at(1), QStringLiteral("0.25 s : presse-papiers = Bonjour Nimbo, collage vérifié."));
    EXPECT_EQ(lines.last(), QStringLiteral("3.50 s : presse-papiers = CONTENU D'AVANT"));

    // Waits up to 3000 ms for a target output line that contains the sentence, showing that the
    // field received it.
    const auto typed = target.waitFor(
        [](const QString &line) { return line.contains(QStringLiteral("Bonjour Nimbo, collage vérifié.")); },
        3000);
    EXPECT_TRUE(typed.has_value());
    EXPECT_EQ(target.editableText(), QStringLiteral("Bonjour Nimbo, collage vérifié."));
}

TEST(PasteCheck, SaysTrustedOnceTheAccessibilityBusIsOn)
{
    // Sets the accessibility bus's IsEnabled property to true over the session D-Bus, so the first
    // line must then report trust as true.
    QProcess enable;
    enable.start(QStringLiteral("dbus-send"),
        {QStringLiteral("--session"), QStringLiteral("--print-reply"), QStringLiteral("--dest=org.a11y.Bus"),
            QStringLiteral("/org/a11y/bus"), QStringLiteral("org.freedesktop.DBus.Properties.Set"),
            QStringLiteral("string:org.a11y.Status"), QStringLiteral("string:IsEnabled"),
            QStringLiteral("variant:boolean:true")});
    ASSERT_TRUE(enable.waitForFinished(5000));
    ASSERT_EQ(enable.exitCode(), 0) << enable.readAllStandardError().toStdString();

    // The field is not focused here, because only the first line is checked.
    test_support::TargetApp target;
    ASSERT_TRUE(target.start());
    const auto run = checks_test::runParlio({QStringLiteral("--pastetest")});
    EXPECT_EQ(run.exitCode, 0);
    ASSERT_FALSE(run.lines().isEmpty());
    EXPECT_EQ(run.lines().first(), QStringLiteral("confiance : true | devant : parlio-test-target"));
}

} // namespace
