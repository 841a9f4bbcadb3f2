// Holds a meeting's scratch folder the way a running Parlio does (a live transcript's, or an
// end-of-meeting run's), with a slice in it, for a test that kills it. Prints the folder's
// path once it is held, then waits to be killed.
//   meeting_scratch_holder <scratch folder> live|gap
#include "meeting/meeting_scratch.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

#include <unistd.h>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3)
        return 2;
    const QString scratch = QString::fromLocal8Bit(argv[1]);
    const std::unique_ptr<platform::HeldFolder> held = QByteArray(argv[2]) == "live"
        ? meeting_scratch::liveFolder(scratch)
        : meeting_scratch::gapFolder(scratch);
    if (!held)
        return 3;
    QFile slice(held->path() + QStringLiteral("/micro-1.m4a"));
    if (!slice.open(QIODevice::WriteOnly) || slice.write("aac") != 3)
        return 4;
    slice.close();
    std::printf("%s\n", QFile::encodeName(held->path()).constData());
    std::fflush(stdout);
    for (;;)
        ::pause();
}
