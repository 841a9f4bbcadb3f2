// The real program started where there is no display at all (no DISPLAY, no WAYLAND_DISPLAY,
// no QT_QPA_PLATFORM): every start that needs one says so in one French line and ends with 1,
// rather than in Qt's abort.
#include <QProcess>

#include <gtest/gtest.h>

namespace {

struct Start {
    const char *label;
    QStringList arguments;
    // What needs the display, as the line names it.
    QString what;
};

class EveryStartWithoutADisplay : public ::testing::TestWithParam<Start> { };

TEST_P(EveryStartWithoutADisplay, SaysSoInOneFrenchLineAndEndsWithOne)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(qEnvironmentVariable("PARLIO_BINARY"), GetParam().arguments);
    ASSERT_TRUE(program.waitForFinished(60000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 1);
    EXPECT_TRUE(program.readAllStandardOutput().isEmpty());
    EXPECT_EQ(QString::fromUtf8(program.readAllStandardError()),
        QStringLiteral("Parlio : ") + GetParam().what
            + QStringLiteral(" a besoin d'un affichage X11 (DISPLAY).\n"));
}

INSTANTIATE_TEST_SUITE_P(Starts, EveryStartWithoutADisplay,
    ::testing::Values(Start{"TheApplication", {}, QStringLiteral("l'application")},
        // A flag without the folder it needs counts as absent: the application starts.
        Start{"AFlagShortOfItsFolder", {QStringLiteral("--snapshot")}, QStringLiteral("l'application")},
        Start{"AnArgumentOfNoFlag", {QStringLiteral("--bonjour")}, QStringLiteral("l'application")},
        Start{"ACheckShortOfItsText", {QStringLiteral("--transformtest"), QStringLiteral("traduis")},
            QStringLiteral("l'application")},
        Start{"MeetingPanelCheck", {QStringLiteral("--meetingpaneltest")},
            QStringLiteral("--meetingpaneltest")},
        Start{"PasteCheck", {QStringLiteral("--pastetest")}, QStringLiteral("--pastetest")}),
    [](const auto &info) { return std::string(info.param.label); });

} // namespace
