// Holds a scratch folder the way a running Parlio does (a meeting's live transcript's, an
// end-of-meeting run's, or the run's own when the shared one is refused), with a slice in it,
// for a test that kills it. Prints the folder's path once it is held, then waits to be killed,
// or, at SIGTERM, ends as Parlio does. Without a folder, exits with status 3.
//   meeting_scratch_holder <scratch folder> live|gap
//   meeting_scratch_holder - own [<folder standing for /tmp>]
#include "meeting/meeting_scratch.h"
#include "platform/folders.h"
#include "platform/termination_signals.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Before the path is printed: a test may end the holder as soon as it reads it.
    platform::quitOnTerminationSignals();
    if (argc != 3 && argc != 4)
        return 2;
    if (argc == 4)
        platform::folders::setSystemTempForTests(QString::fromLocal8Bit(argv[3]));
    const QString scratch = QString::fromLocal8Bit(argv[1]);
    const QByteArray kind(argv[2]);
    std::unique_ptr<platform::HeldFolder> held;
    QString folder;
    if (kind == "own") {
        folder = platform::folders::scratchDir();
    } else {
        held = kind == "live" ? meeting_scratch::liveFolder(scratch) : meeting_scratch::gapFolder(scratch);
        folder = held ? held->path() : QString();
    }
    if (folder.isEmpty())
        return 3;
    QFile slice(folder + QStringLiteral("/micro-1.m4a"));
    if (!slice.open(QIODevice::WriteOnly) || slice.write("aac") != 3)
        return 4;
    slice.close();
    std::printf("%s\n", QFile::encodeName(folder).constData());
    std::fflush(stdout);
    return QCoreApplication::exec();
}
