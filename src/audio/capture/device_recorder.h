#pragma once

#include "audio/capture/device_input.h"
#include "platform/m4a_writer.h"

#include <QString>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

namespace platform {
class RateConverter;
} // namespace platform

namespace audio {

// Records a DeviceInput into an m4a file (AAC, mono, at `fileRate`), converting each block
// to the file's rate, measuring its level, counting blocks and, when asked, keeping the
// converted samples in memory.
//
// Threads: blocks arrive on the input's worker; every reader (level(), gotData(), blocks(),
// pcm(), pcmCount()) may be called from any thread and takes the same lock as the write
// step. The file is made on a worker shared by every recorder. stop(), discard() and
// switchTo() are for the owner's thread (the main thread).
class DeviceRecorder {
public:
    // Makes the file's writer; M4aWriter::create unless a test slows it down.
    using FileMaker = std::function<std::unique_ptr<platform::M4aWriter>(
        const QString &path, int rate, platform::M4aWriter::Layout layout)>;

    // Starts capturing `device` (none: the server's default source); null when that fails,
    // or when the file cannot be made at `path` or finds no room on its disk (said in the
    // log), so that the caller moves on to another way of recording. The file's encoder is
    // made afterwards on the files' worker: making it can take the better part of a second
    // (FFmpeg's libraries load after a rest), which the caller's thread must not wait
    // through. What the microphone hears meanwhile is kept and goes into the file once it
    // exists. An encoder that cannot be made is said in the log; the samples are still kept.
    static std::unique_ptr<DeviceRecorder> create(std::optional<quint32> device, const QString &path,
        int fileRate, bool keepPCM, platform::M4aWriter::Layout layout = platform::M4aWriter::Layout::Whole,
        FileMaker makeFile = {});
    ~DeviceRecorder();
    DeviceRecorder(const DeviceRecorder &) = delete;
    DeviceRecorder &operator=(const DeviceRecorder &) = delete;

    // Level of the last block, 0 to 1 (-50 dB and below → 0, 0 dB → 1).
    float level() const;
    // At least one non-empty block arrived.
    bool gotData() const;
    // Number of non-empty blocks received.
    int blocks() const;
    // The kept samples in [from, to), clamped to what exists; empty for an inverted range.
    std::vector<float> pcm(qint64 from, qint64 to) const;
    qint64 pcmCount() const;

    // Stops the capture, waits for the blocks already captured to be written (and for the
    // file to exist, when it is still being made), then completes the file. Nothing is
    // written afterwards.
    void stop();
    // Stops the capture and deletes the file, without waiting for a file still being made:
    // the files' worker deletes that one once made. A later recorder of the same path is
    // safe, as the worker makes files in the order asked.
    void discard();
    // Whether the file exists and is this recorder's to write.
    bool hasFile() const;
    // Moves the capture to another source, writing on into the same file; false when the new
    // capture did not start (the recorder then captures nothing until the next switch).
    bool switchTo(std::optional<quint32> device);

    // The write step, public so that tests can feed blocks without a sound server.
    void write(const MonoBlock &block);

    // The index of the largest value, the first on ties; 0 for fewer than two values.
    static int loudest(const std::vector<float> &values);
    // The level of a block: 20·log10(rms) mapped from [-50 dB, 0 dB] to [0, 1].
    static float levelOf(const std::vector<float> &samples);
    static float levelOf(std::span<const float> samples);

private:
    // What the recorder and the job that makes its file share.
    struct FileOrder;

    DeviceRecorder(int fileRate, bool keepPCM);
    std::unique_ptr<DeviceInput> openInput(std::optional<quint32> device);
    // Asks the files' worker for the file.
    void orderFile(const QString &path, platform::M4aWriter::Layout layout, FileMaker makeFile);
    // Hands the recorder its file and writes what was heard before it. On the files' worker.
    void attach(std::unique_ptr<platform::M4aWriter> file);
    // The write step once the block is counted, under the lock.
    void writeLocked(const MonoBlock &block);
    void stopInput();

    const bool keepPCM_;
    const int fileRate_;
    QString path_;
    std::shared_ptr<FileOrder> order_;
    mutable std::mutex lock_;
    std::unique_ptr<platform::M4aWriter> file_;
    std::unique_ptr<platform::RateConverter> converter_;
    float level_ = 0;
    bool gotData_ = false;
    int blocks_ = 0;
    std::vector<float> pcm_;
    std::vector<float> converted_; // scratch for one block, under the lock
    std::vector<float> unwritten_; // converted samples heard before the file existed
    bool stopped_ = false;
    bool fileFailed_ = false; // nothing more is kept for a file that could not be made
    std::unique_ptr<DeviceInput> input_; // owner's thread only
};

} // namespace audio
