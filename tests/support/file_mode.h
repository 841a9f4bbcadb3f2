#pragma once

#include <QFile>
#include <QString>

#include <sys/stat.h>

namespace test_support {

// The permission bits of the file or folder at `path` (0600, 0700…), or -1 when there is none.
inline int modeOf(const QString &path)
{
    struct stat info { };
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    return static_cast<int>(info.st_mode & 07777);
}

} // namespace test_support
