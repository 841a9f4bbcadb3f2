#pragma once

#include <QString>

#include <memory>
#include <optional>

namespace platform {

// Cuts a stretch of an AAC recording (m4a, whole or fragmented) into a new m4a by copying its
// packets as they are: no decoding, no encoding, so a ten-minute stretch costs what reading
// and writing its bytes costs. The cut is still exact to the frame: the packet before the
// first wanted frame is copied too (an AAC frame overlaps its neighbour, a decoder needs it to
// rebuild the first one), and the new file's edit list hides it and everything outside the
// stretch, as the encoder's own priming is hidden. One thread at a time.
class AacStretch {
public:
    ~AacStretch();
    AacStretch(const AacStretch &) = delete;
    AacStretch &operator=(const AacStretch &) = delete;

    // Null when the file is missing or unreadable, or holds no plain AAC-LC audio that can
    // be copied (another codec, or no packet timing): such a file must be decoded instead.
    static std::unique_ptr<AacStretch> open(const QString &path);

    int rate() const;
    int channels() const;
    // The length in frames as the container says it (an encoder's priming not counted);
    // none when the container does not say.
    std::optional<qint64> frames() const;

    // Writes frames [first, last) (counted from the file's start) into a new file at
    // `destination`, replacing any file there. A recording that ends before `last` gives what
    // it holds. Once only. False when nothing of the stretch was there or a write failed; the
    // caller removes what was written then.
    bool copy(qint64 first, qint64 last, const QString &destination);

private:
    struct Impl;
    explicit AacStretch(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> d_;
};

} // namespace platform
