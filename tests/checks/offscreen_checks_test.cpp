// The offscreen console checks run as the real program: the update pop-up's picture, the
// update manager's schedule, a demonstration film and the hub's timing.
#include "checks/command_line.h"
#include "checks/film_checks.h"

#include "support/temp_home.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

struct ProgramRun {
    // -1 is left when the run times out, as runOffscreen then returns a default ProgramRun.
    int exitCode = -1;
    QString out;
    QByteArray err;
};

ProgramRun runOffscreen(const QStringList &arguments)
{
    QProcess process;
    // Copies the test's environment without any display variables, and points D-Bus and PulseAudio
    // at socket paths that do not exist.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(
        QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent/parlio-bus"));
    environment.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:/nonexistent/parlio-pulse"));
    process.setProcessEnvironment(environment);
    // The binary path comes from PARLIO_BINARY.
    process.start(QString::fromLocal8Bit(qgetenv("PARLIO_BINARY")), arguments);
    // Waits up to 120000 ms (two minutes); past that, the process is killed and the run is
    // returned with exit code -1 and no output.
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    // Standard output is decoded as UTF-8, while standard error is kept as raw bytes.
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
        process.readAllStandardError()};
}

TEST(RenderUpdatePopup, NormalAndMandatoryCardsAtTwoPixelsPerPoint)
{
    const QString normal = test_support::tempHome() + QStringLiteral("/maj.png");
    const ProgramRun run = runOffscreen({QStringLiteral("--render-maj"), normal});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, QStringLiteral("OK : ") + normal + u'\n');
    const QImage card(normal);
    ASSERT_FALSE(card.isNull());
    // 380 points wide at two pixels per point gives 760 pixels.
    EXPECT_EQ(card.width(), 380 * 2);
    // The dark background shows in the card's transparent margin.
    EXPECT_EQ(card.pixelColor(1, 1), QColor(42, 42, 48));

    // --obligatoire anywhere but right after the flag, whose next argument is the file.
    const QString mandatory = test_support::tempHome() + QStringLiteral("/obligatoire.png");
    // The file path is the argument right after --render-maj, so --obligatoire placed first does
    // not take its place.
    EXPECT_EQ(
        runOffscreen({QStringLiteral("--obligatoire"), QStringLiteral("--render-maj"), mandatory}).exitCode,
        0);
    // The mandatory card is 340 points wide, or 680 pixels.
    EXPECT_EQ(QImage(mandatory).width(), 340 * 2);
}

TEST(RenderUpdatePopup, AFailedWriteIsNotReported)
{
    const QString nowhere = test_support::tempHome() + QStringLiteral("/missing/maj.png");
    // The folder "missing" does not exist, yet the program still prints OK and exits 0.
    const ProgramRun run = runOffscreen({QStringLiteral("--render-maj"), nowhere});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, QStringLiteral("OK : ") + nowhere + u'\n');
    EXPECT_FALSE(QFile::exists(nowhere));
}

TEST(UpdateCheck, EveryExpectationHoldsOnTheRealManager)
{
    const ProgramRun run = runOffscreen({QStringLiteral("--updatetest")});
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString();
    // Empty lines are dropped before counting.
    const QStringList lines = run.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.last(), QStringLiteral("TOUT EST BON"));
    // 27 verdicts, the placement one included: the offscreen platform has a screen.
    EXPECT_EQ(lines.size(), 28) << run.out.toStdString();
    // Every line except the last (the overall verdict) must start with the OK column.
    for (qsizetype i = 0; i + 1 < lines.size(); ++i)
        EXPECT_TRUE(lines.at(i).startsWith(QStringLiteral("OK     "))) << lines.at(i).toStdString();
    // Nothing of the check reaches the user's own settings.
    EXPECT_FALSE(QFile::exists(test_support::tempHome() + QStringLiteral("/.config/Parlio/settings.json")));
}

// The schedule's steps ask a manager of their own: with automatic checks turned off in the
// settings it looks neither at once nor every half hour, and the check says why.
TEST(UpdateCheck, TheScheduleFollowsTheAutomaticChecksSetting)
{
    const QString settings = test_support::tempHome() + QStringLiteral("/.config/Parlio/settings.json");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(settings).path()));
    QFile file(settings);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Written before the run so that the program reads automatic checks as turned off.
    file.write(R"({"autoUpdateCheck": false})");
    file.close();

    const ProgramRun run = runOffscreen({QStringLiteral("--updatetest")});
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString();
    const QStringList lines = run.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 3);
    // The line before the final verdict is the note explaining why no check is expected, and the
    // one before it is the 30-minute verdict.
    EXPECT_EQ(lines.at(lines.size() - 2),
        QString::fromUtf8(
            "       (vérifications automatiques coupées dans les réglages : aucune n'est attendue)"));
    EXPECT_EQ(
        lines.at(lines.size() - 3), QString::fromUtf8("OK     vérification automatique toutes les 30 min"));
    EXPECT_TRUE(lines.contains(QString::fromUtf8("OK     jamais vérifié : on vérifie")))
        << run.out.toStdString();
}

TEST(CommandFilm, SubFlagsPickTheFilm)
{
    using checks::CommandLine;
    using checks::Film;
    const QString app = QStringLiteral("parlio");
    // No sub-flag picks the commands film, and --dictionnaire picks the dictionary. With both
    // --dictionnaire and --snippets present, --snippets wins.
    EXPECT_EQ(checks::chosenFilm(CommandLine({app})), Film::commands);
    EXPECT_EQ(checks::chosenFilm(CommandLine({app, QStringLiteral("--dictionnaire")})), Film::dictionary);
    EXPECT_EQ(checks::chosenFilm(
                  CommandLine({app, QStringLiteral("--dictionnaire"), QStringLiteral("--snippets")})),
        Film::snippets);
}

TEST(CommandFilm, TheDictionaryFilmHasEighteenSecondsOfFrames)
{
    const QString folder = test_support::tempHome() + QStringLiteral("/film");
    const ProgramRun run
        = runOffscreen({QStringLiteral("--commandfilm"), folder, QStringLiteral("--dictionnaire")});
    EXPECT_EQ(run.exitCode, 0);
    const QStringList frames = QDir(folder).entryList(QDir::Files, QDir::Name);
    // 270 frames over eighteen seconds is 15 frames per second; f0120 is therefore the frame at 8
    // s.
    ASSERT_EQ(frames.size(), 270);
    EXPECT_EQ(frames.first(), QStringLiteral("f0000.png"));
    EXPECT_EQ(frames.last(), QStringLiteral("f0269.png"));
    // 1180 × 300 points at two pixels per point gives 2360 × 600.
    EXPECT_EQ(QImage(QDir(folder).filePath(frames.first())).size(), QSize(1180, 300) * 2);
    // The film moves: at 8 s the right name is written, which the first frame lacks.
    EXPECT_NE(QImage(QDir(folder).filePath(QStringLiteral("f0000.png"))),
        QImage(QDir(folder).filePath(QStringLiteral("f0120.png"))));
}

TEST(Measure, MedianIsTheFourthSmallest)
{
    // Sorted, the values are 11, 12, 12, 13, 14, 15, 40; the fourth is 13, so the single slow 40
    // does not pull the result.
    EXPECT_EQ(checks::medianOfSeven({40, 12, 11, 13, 12, 14, 15}), 13);
}

TEST(Measure, TimesTheCopiedStoreAndFourTabsLeavingTheFolderAlone)
{
    const QString folder = test_support::tempHome() + QStringLiteral("/donnees");
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile history(folder + QStringLiteral("/history.json"));
    ASSERT_TRUE(history.open(QIODevice::WriteOnly));
    // One history entry, which the load line must count as "1 lignes".
    const QByteArray bytes
        = R"([{"id":"8E1F0D3C-1111-4C2B-9D11-0A0B0C0D0E0F","date":800000000,"text":"un deux",)"
          R"("raw":"","seconds":2,"appName":"","appPath":""}])";
    history.write(bytes);
    history.close();
    QFile meetings(folder + QStringLiteral("/meetings.json"));
    ASSERT_TRUE(meetings.open(QIODevice::WriteOnly));
    const QByteArray meetingBytes
        = R"([{"id":"8E1F0D3C-2222-4C2B-9D11-0A0B0C0D0E0F","date":800000000,"seconds":60,"appName":"",)"
          R"("appPath":"","status":"done","title":"","summary":[],"decisions":[],"actions":[],"lines":[]}])";
    meetings.write(meetingBytes);
    meetings.close();

    const ProgramRun run = runOffscreen({QStringLiteral("--mesure"), folder});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QStringList lines = run.out.split(u'\n', Qt::SkipEmptyParts);
    // Six lines: two store loads, then one per tab.
    ASSERT_EQ(lines.size(), 6) << run.out.toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^chargement Store : \\d+ ms, 1 lignes$"))
                    .match(lines.at(0))
                    .hasMatch())
        << lines.at(0).toStdString();
    EXPECT_TRUE(QRegularExpression(QString::fromUtf8("^chargement réunions : \\d+ ms, 1 réunions$"))
                    .match(lines.at(1))
                    .hasMatch())
        << lines.at(1).toStdString();
    const QStringList titles{QStringLiteral("Accueil"), QStringLiteral("Historique"),
        QStringLiteral("Carnet"), QString::fromUtf8("Réunions")};
    // Each tab line gives a median and exactly seven times separated by commas.
    const QRegularExpression tabLine(QString::fromUtf8("^(.+) : médiane (\\d+) ms \\((\\d+(, \\d+){6})\\)$"));
    for (int i = 0; i < 4; ++i) {
        const auto match = tabLine.match(lines.at(2 + i));
        ASSERT_TRUE(match.hasMatch()) << lines.at(2 + i).toStdString();
        EXPECT_EQ(match.captured(1), titles.at(i));
        QList<qint64> times;
        for (const QString &time : match.captured(3).split(QStringLiteral(", ")))
            times.append(time.toLongLong());
        // The printed median must equal the median recomputed from the seven times printed on the
        // same line.
        EXPECT_EQ(match.captured(2).toLongLong(), checks::medianOfSeven(times));
    }
    QFile again(history.fileName());
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    // The store was timed on a copy: the history file is byte-for-byte unchanged, and the folder
    // still holds only the two files written above.
    EXPECT_EQ(again.readAll(), bytes);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name),
        (QStringList{QStringLiteral("history.json"), QStringLiteral("meetings.json")}));
}

} // namespace
