#pragma once

#include <QString>

#include <optional>
#include <span>
#include <vector>

// One slice cut from a live track: 16 kHz mono samples, when the first was heard (host
// clock seconds), the highest block level, and why it was cut: "pause", "30 s" (the length
// limit), "trou" (a gap in the audio) or "fin" (flushed at the end).
struct LiveCut {
    std::vector<float> samples;
    double start = 0;
    float peak = 0;
    bool silent = false; // peak below the chunker's silence level
    QString reason;
};

// Cuts 16 kHz mono audio into slices of 20 to 30 s at the speaker's pauses, measuring the
// level of every 0.1 s block. Holds at most one slice's worth of samples.
class LiveChunker {
public:
    static constexpr int rate = 16000;
    static constexpr qsizetype blockSamples = 1600;

    double minSeconds = 20.0;
    double maxSeconds = 30.0;
    float silence = 0.08f; // 0.02 in whisper mode
    float pause = 0.3f;
    int pauseBlocks = 3;

    // Adds samples whose first was heard at `time` (host clock), or, with no time, right
    // after the buffered ones; `now` stands in for the time of the very first samples when
    // they carry none. Returns the cuts this made, oldest first. A time more than 1 s away
    // from where the buffered samples end closes the slice there as a gap.
    std::vector<LiveCut> append(std::span<const float> samples, std::optional<double> time, double now);
    // Cuts whatever is buffered, reason "fin"; none when nothing is.
    std::optional<LiveCut> flush();
    void reset();

    qsizetype buffered() const { return qsizetype(samples_.size()); }
    // The samples of the slice being heard whose level was measured: they belong to it
    // whatever comes next, and are the first of its cut.
    std::span<const float> measured() const
    {
        return std::span<const float>(samples_).first(size_t(scanned_));
    }
    // Whether the slice being heard can no longer be cut as silent.
    bool loud() const { return peak_ >= silence; }
    // How many slices were given up so far (a gap after less than 2 s of audio).
    int dropped() const { return dropped_; }

    // The level of a run of samples, 0 (−50 dBFS or quieter) to 1 (0 dBFS).
    static float level(std::span<const float> samples);

private:
    std::optional<LiveCut> closeGap();
    LiveCut cut(const QString &reason);
    void measureRest();

    std::vector<float> samples_;
    std::optional<double> startTime_;
    qsizetype scanned_ = 0;
    float peak_ = 0;
    int quiet_ = 0;
    int dropped_ = 0;
};
