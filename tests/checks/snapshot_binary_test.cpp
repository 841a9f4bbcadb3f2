// The real program run with --snapshot in a temporary home: the sign-in screens as PNG
// files, nothing printed, exit code 0, and nothing of the user's settings or data touched.
#include "support/temp_home.h"

#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace {

const QStringList signInScreens{QStringLiteral("17-connexion.png"),
    QStringLiteral("17b-connexion-erreur.png"), QStringLiteral("17c-code.png"),
    QStringLiteral("17d-verification.png")};

struct ProgramRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

ProgramRun runParlio(const QStringList &arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Whatever display the caller has: the generator draws in memory.
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.insert(QStringLiteral("DISPLAY"), QStringLiteral(":nowhere"));
    process.setProcessEnvironment(environment);
    process.start(QString::fromLocal8Bit(qgetenv("PARLIO_BINARY")), arguments);
    if (!process.waitForFinished(90000))
        return {};
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

// Every file under `folder`, relative to it.
QStringList filesUnder(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(folder).relativeFilePath(it.next()));
    files.sort();
    return files;
}

double lightnessAt(const QString &file, QPoint point)
{
    return QImage(file).pixelColor(point).lightnessF();
}

TEST(SnapshotRun, WritesTheSignInScreensSilentlyAndTouchesNoUserFile)
{
    const QString home = test_support::tempHome();
    const QString out = home + QStringLiteral("/../captures/nuit");
    const ProgramRun run = runParlio({QStringLiteral("--snapshot"), out});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
    EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();

    for (const QString &name : signInScreens) {
        const QImage image(QDir(out).filePath(name));
        ASSERT_FALSE(image.isNull()) << name.toStdString();
        EXPECT_EQ(image.size(), QSize(1440, 810)) << name.toStdString();
        // Night: a dark window, lighter words and mascot in the middle.
        EXPECT_LT(image.pixelColor(5, 5).lightnessF(), 0.2) << name.toStdString();
    }
    // The mascot sits above the centre, in the middle column.
    EXPECT_GT(lightnessAt(QDir(out).filePath(QStringLiteral("17-connexion.png")), {720, 230}), 0.6);

    // Only the demonstration settings suite may appear in the home; no user data, no
    // user settings file, no cache.
    const QStringList left = filesUnder(home);
    for (const QString &file : left)
        EXPECT_TRUE(file.endsWith(QStringLiteral("fr.lunafab.parlio.demo.json"))) << file.toStdString();
}

TEST(SnapshotRun, JourDrawsDayWhereverItStands)
{
    const QString out = test_support::tempHome() + QStringLiteral("/../captures/jour");
    const ProgramRun run = runParlio({QStringLiteral("--jour"), QStringLiteral("--snapshot"), out});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.out.isEmpty() && run.err.isEmpty()) << run.out.toStdString() << run.err.toStdString();
    for (const QString &name : signInScreens)
        EXPECT_GT(lightnessAt(QDir(out).filePath(name), {5, 5}), 0.8) << name.toStdString();
}

TEST(SnapshotRun, FilesOfOtherNamesStayAndScreensAreReplaced)
{
    const QString out = test_support::tempHome() + QStringLiteral("/../captures/again");
    ASSERT_TRUE(QDir().mkpath(out));
    QFile mine(QDir(out).filePath(QStringLiteral("notes.txt")));
    ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
    mine.write("kept");
    mine.close();
    QFile stale(QDir(out).filePath(signInScreens.first()));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("old");
    stale.close();

    EXPECT_EQ(runParlio({QStringLiteral("--snapshot"), out, QStringLiteral("--jour")}).exitCode, 0);
    EXPECT_TRUE(QFile::exists(QDir(out).filePath(QStringLiteral("notes.txt"))));
    EXPECT_FALSE(QImage(QDir(out).filePath(signInScreens.first())).isNull());
}

TEST(SnapshotRun, AFolderThatCannotBeMadeEndsQuietlyWithZero)
{
    const QString blocker = test_support::tempHome() + QStringLiteral("/../blocker");
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const ProgramRun run = runParlio({QStringLiteral("--snapshot"), blocker + QStringLiteral("/out")});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.out.isEmpty() && run.err.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(blocker + QStringLiteral("/out")));
}

} // namespace
