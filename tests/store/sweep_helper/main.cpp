// Sweeps the temporaries that killed writes left beside a file, as another Parlio process does
// at its start, for a test that writes that file meanwhile.
//   store_sweep_helper <file> [refused]
// "refused": this process's locks are refused too, as on a file system that takes none.
#include "platform/private_file.h"

#include <QCoreApplication>

#include <cerrno>
#include <cstring>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2 || argc > 3)
        return 2;
    if (argc == 3) {
        if (std::strcmp(argv[2], "refused") != 0)
            return 2;
        platform::refuseLocksForTests(ENOLCK);
    }
    platform::removeLeftoverTemporaries(QString::fromLocal8Bit(argv[1]));
    return 0;
}
