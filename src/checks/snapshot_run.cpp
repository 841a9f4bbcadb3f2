#include "checks/snapshot_run.h"

#include "checks/command_line.h"
#include "checks/screen_generator.h"

#include "platform/folders.h"
#include "store/store.h"

#include <QApplication>
#include <QDir>
#include <QQuickWindow>
#include <QSGRendererInterface>

namespace checks {

namespace {

// The generator reports nothing, on success or failure; PARLIO_SNAPSHOT_LOG=1 lets Qt's
// own diagnostics through when a screen needs looking into.
void quietMessages(QtMsgType, const QMessageLogContext &, const QString &) { }

} // namespace

SnapshotFolders::SnapshotFolders(const QString &outputArg)
    : output_(QDir::current().absoluteFilePath(outputArg))
{
    const QString privateTemp = platform::folders::privateTempDir();
    if (!privateTemp.isEmpty()) {
        scratch_ = privateTemp + QStringLiteral("/Parlio-captures");
        QDir(scratch_).removeRecursively();
        QDir().mkpath(scratch_);
    } else {
        fallback_ = std::make_unique<QTemporaryDir>();
        scratch_ = fallback_->path();
    }
    Store::setSupportDir(scratch_);
    QDir().mkpath(output_);
}

int runSnapshot(int &argc, char **argv, const QString &outputArg)
{
    if (qEnvironmentVariableIntValue("PARLIO_SNAPSHOT_LOG") != 1)
        qInstallMessageHandler(quietMessages);
    // Drawn in memory, never on a screen: no display is needed and no window appears.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Nothing of the run is kept in the user's home, not even compiled views.
    qputenv("QML_DISABLE_DISK_CACHE", "1");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Parlio"));
    QApplication::setOrganizationDomain(QStringLiteral("fr.lunafab.parlio"));

    const SnapshotFolders folders(outputArg);
    generateScreens(folders.output(), folders.scratch());
    return 0;
}

int runSnapshotCheck(CheckStart start)
{
    return runSnapshot(start.argc, start.argv, args().arguments().at(start.at + 1));
}

} // namespace checks
