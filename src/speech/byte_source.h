#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>

namespace speech {

// Random-access bytes of a model file, read with bounds checks: a read past the end fails
// instead of touching memory it does not own.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual std::uint64_t size() const = 0;
    // Copies `count` bytes from `offset`; false when they are not all there or cannot be read.
    virtual bool read(std::uint64_t offset, void *dst, std::size_t count) const = 0;
};

// A regular file, read with pread(); nothing when it cannot be opened or is not a regular file.
std::unique_ptr<ByteSource> openFileSource(const std::filesystem::path &path);

// Bytes in memory; the caller keeps them alive.
std::unique_ptr<ByteSource> memorySource(std::span<const std::byte> bytes);

// Reads a source front to back through a buffer, for the many small fields of a model file.
class SequentialReader {
public:
    explicit SequentialReader(const ByteSource &source);

    std::uint64_t position() const { return position_; }
    std::uint64_t remaining() const { return source_.size() - position_; }
    bool atEnd() const { return position_ == source_.size(); }

    bool read(void *dst, std::size_t count);
    bool readI32(std::int32_t &value);
    bool skip(std::uint64_t count);

private:
    const ByteSource &source_;
    std::uint64_t position_ = 0;
    std::unique_ptr<std::byte[]> buffer_;
    std::uint64_t bufferStart_ = 0; // file offset of buffer_[0]
    std::size_t bufferSize_ = 0; // valid bytes in buffer_
};

} // namespace speech
