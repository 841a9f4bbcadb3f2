/*
 * Gives model loading bounds-checked random access to bytes, either from a regular file read with
 * pread or from a caller-owned span, behind the ByteSource interface. SequentialReader walks any
 * source front to back and keeps a 64 KiB window of it in a heap buffer, so many small field reads
 * cost one source read per window. Its only state is the position, the buffer's start and the
 * buffer's size. Skip moves only the position, so the next read refills the buffer when the new
 * position falls outside it.
 */
#include "speech/byte_source.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace speech {
namespace {

constexpr std::size_t bufferCapacity = 1 << 16;

class FileSource final : public ByteSource {
public:
    FileSource(int fd, std::uint64_t size)
        : fd_(fd)
        , size_(size)
    {
    }
    ~FileSource() override { ::close(fd_); }
    FileSource(const FileSource &) = delete;
    FileSource &operator=(const FileSource &) = delete;

    std::uint64_t size() const override { return size_; }

    bool read(std::uint64_t offset, void *dst, std::size_t count) const override
    {
        // Checking offset first keeps the subtraction from wrapping, and comparing count with
        // size_ - offset avoids an overflowing sum; for example size 100, offset 90 and count 20
        // fails because 20 > 10.
        if (offset > size_ || count > size_ - offset)
            return false;
        auto *out = static_cast<char *>(dst);
        while (count > 0) {
            // Each pread asks for at most 1 << 30 bytes; a short read just loops again with the
            // offset advanced.
            const ssize_t got = ::pread(fd_, out, std::min<std::size_t>(count, 1 << 30), off_t(offset));
            // A call interrupted by a signal is retried rather than failing the whole read.
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0) // an error, or the file shrank under us
                return false;
            out += got;
            offset += std::uint64_t(got);
            count -= std::size_t(got);
        }
        return true;
    }

private:
    int fd_;
    std::uint64_t size_;
};

class MemorySource final : public ByteSource {
public:
    explicit MemorySource(std::span<const std::byte> bytes)
        : bytes_(bytes)
    {
    }

    std::uint64_t size() const override { return bytes_.size(); }

    bool read(std::uint64_t offset, void *dst, std::size_t count) const override
    {
        if (offset > bytes_.size() || count > bytes_.size() - offset)
            return false;
        // With a zero count neither pointer is touched.
        if (count > 0)
            std::memcpy(dst, bytes_.data() + offset, count);
        return true;
    }

private:
    std::span<const std::byte> bytes_;
};

} // namespace

std::unique_ptr<ByteSource> openFileSource(const std::filesystem::path &path)
{
    // O_NONBLOCK: opening a named pipe must not wait for a writer (it is refused just after);
    // it changes nothing for a regular file.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return nullptr;
    struct stat info { };
    // Only a regular file with a non-negative size is accepted, and the descriptor is closed on
    // every refusal so that none is left open.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0) {
        ::close(fd);
        return nullptr;
    }
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    // The size is fixed here; a later read past what the file still holds returns false through
    // the got <= 0 check.
    return std::make_unique<FileSource>(fd, std::uint64_t(info.st_size));
}

std::unique_ptr<ByteSource> memorySource(std::span<const std::byte> bytes)
{
    return std::make_unique<MemorySource>(bytes);
}

SequentialReader::SequentialReader(const ByteSource &source)
    : source_(source)
    , buffer_(std::make_unique<std::byte[]>(bufferCapacity))
{
}

bool SequentialReader::read(void *dst, std::size_t count)
{
    // The whole request is checked against what remains before anything is copied, so a read that
    // would run past the end consumes nothing.
    if (count > remaining())
        return false;
    auto *out = static_cast<std::byte *>(dst);
    while (count > 0) {
        const std::uint64_t inBuffer = position_ - bufferStart_;
        // The buffer is stale when the position lies before its start or at or past its end, as
        // after skip or once it is used up.
        if (position_ < bufferStart_ || inBuffer >= bufferSize_) {
            // Reached only with nothing left to copy from the buffer; a request of a buffer's
            // worth or more then goes to the source in one call instead of through repeated
            // refills.
            if (count >= bufferCapacity) { // large reads go straight to the source
                if (!source_.read(position_, out, count))
                    return false;
                position_ += count;
                return true;
            }
            // A refill never runs past the end: a 70 000-byte source refilled at position 65 536
            // takes 4 464 bytes.
            const std::size_t fill = std::size_t(std::min<std::uint64_t>(bufferCapacity, remaining()));
            if (!source_.read(position_, buffer_.get(), fill))
                return false;
            bufferStart_ = position_;
            bufferSize_ = fill;
            // Loops back to copy from the newly filled window.
            continue;
        }
        const std::size_t take = std::min<std::size_t>(count, bufferSize_ - std::size_t(inBuffer));
        std::memcpy(out, buffer_.get() + inBuffer, take);
        out += take;
        position_ += take;
        count -= take;
    }
    return true;
}

bool SequentialReader::readI32(std::int32_t &value)
{
    unsigned char b[4];
    if (!read(b, 4))
        return false;
    // Assembled as little-endian whatever the host's byte order, so bytes 01 00 00 00 give 1.
    value = std::int32_t(std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16
        | std::uint32_t(b[3]) << 24);
    return true;
}

// Nothing is read here; the next read refills the buffer if the new position left it.
bool SequentialReader::skip(std::uint64_t count)
{
    if (count > remaining())
        return false;
    position_ += count;
    return true;
}

} // namespace speech
