/*
 * Sets up the console screen-generator run in a fixed order. The process environment is prepared
 * first, then the application object is created, then the folders are made, and finally
 * generateScreens runs. The environment must be set before QApplication exists, because the
 * platform and scaling variables are read when the application object is constructed.
 */
#include "checks/snapshot_run.h"

#include "checks/command_line.h"
#include "checks/scratch_folder.h"
#include "checks/screen_generator.h"

#include "store/store.h"

#include <QApplication>
#include <QDir>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include <cstdio>

namespace checks {

namespace {

// Discards every message of every type.
void quietMessages(QtMsgType, const QMessageLogContext &, const QString &) { }

} // namespace

SnapshotFolders::SnapshotFolders(const QString &outputArg)
    : output_(QDir::current().absoluteFilePath(outputArg))
{
    // The support folder is moved only when a scratch folder was obtained. Otherwise scratch_
    // stays empty and ready() returns false.
    if (const auto scratch = freshScratchFolder(QStringLiteral("Parlio-captures"))) {
        scratch_ = *scratch;
        Store::setSupportDir(scratch_);
    }
    QDir().mkpath(output_);
}

void prepareOffscreenDrawing()
{
    if (qEnvironmentVariableIntValue("PARLIO_SNAPSHOT_LOG") != 1)
        qInstallMessageHandler(quietMessages);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Two pixels per point, as the pictures are meant to be seen; the user's own scaling
    // settings must not change their size.
    qputenv("QT_SCALE_FACTOR", "2");
    // Unsetting these variables stops the user's per-screen scaling, rounding or font DPI settings
    // from overriding the fixed factor of 2.
    qunsetenv("QT_SCREEN_SCALE_FACTORS");
    qunsetenv("QT_AUTO_SCREEN_SCALE_FACTOR");
    qunsetenv("QT_ENABLE_HIGHDPI_SCALING");
    qunsetenv("QT_SCALE_FACTOR_ROUNDING_POLICY");
    qunsetenv("QT_FONT_DPI");
    qputenv("QML_DISABLE_DISK_CACHE", "1");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}

int runSnapshot(int &argc, char **argv, const QString &outputArg)
{
    prepareOffscreenDrawing();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Parlio"));
    QApplication::setOrganizationDomain(QStringLiteral("fr.lunafab.parlio"));

    const SnapshotFolders folders(outputArg);
    if (!folders.ready()) {
        std::fputs("Parlio : aucun dossier de travail privé, captures abandonnées\n", stderr);
        return 1;
    }
    generateScreens(folders.output(), folders.scratch());
    return 0;
}

int runSnapshotCheck(CheckStart start)
{
    // The folder is the argument right after the flag. at() requires that this argument exists.
    return runSnapshot(start.argc, start.argv, args().arguments().at(start.at + 1));
}

} // namespace checks
