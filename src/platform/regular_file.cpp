#include "platform/regular_file.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

bool isSmallRegular(const struct stat &facts, qint64 maxBytes)
{
    return S_ISREG(facts.st_mode) && facts.st_size >= 0 && facts.st_size <= maxBytes;
}

} // namespace

std::optional<QByteArray> readRegularFile(const QString &path, qint64 maxBytes)
{
    if (path.isEmpty() || maxBytes < 0)
        return std::nullopt;
    const QByteArray native = QFile::encodeName(path);
    // Looked at before it is opened: a device is never opened (opening one can do more than
    // give bytes), and a FIFO never waited on.
    struct stat facts { };
    if (::stat(native.constData(), &facts) != 0 || !isSmallRegular(facts, maxBytes))
        return std::nullopt;
    // Without waiting and looked at again once open: what stands at the path may have been
    // swapped for a FIFO since.
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::optional<QByteArray> bytes;
    if (::fstat(fd, &facts) == 0 && isSmallRegular(facts, maxBytes)) {
        // One byte more than allowed tells a file that grew past the limit.
        QByteArray read(qsizetype(facts.st_size) + 1, Qt::Uninitialized);
        qsizetype filled = 0;
        bool failed = false;
        while (filled < read.size()) {
            const ssize_t got = ::read(fd, read.data() + filled, size_t(read.size() - filled));
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0) {
                failed = true;
                break;
            }
            if (got == 0)
                break;
            filled += got;
            if (filled > maxBytes) {
                failed = true;
                break;
            }
            if (filled == read.size() && filled <= maxBytes)
                read.resize(std::min<qsizetype>(read.size() * 2, qsizetype(maxBytes) + 1));
        }
        if (!failed) {
            read.resize(filled);
            bytes = std::move(read);
        }
    }
    ::close(fd);
    return bytes;
}

} // namespace platform
