#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <atomic>
#include <thread>
#include <vector>

namespace test_support {

// A private PulseAudio daemon for one test suite (start-pulse.sh): a null sink "parlio_out"
// as the default output, plus any extra modules, e.g. a microphone fed through a FIFO:
//
//     PrivatePulse pulse({QStringLiteral("module-pipe-source source_name=mic file=") + fifo
//                         + QStringLiteral(" format=s16le rate=16000 channels=1")});
//
// While it runs, PULSE_SERVER points this process (and the tools it starts) at it; the
// destructor stops the daemon and restores PULSE_SERVER. Label the tests "pulse".
class PrivatePulse {
public:
    explicit PrivatePulse(const QStringList &extraModules = {});
    ~PrivatePulse();
    PrivatePulse(const PrivatePulse &) = delete;
    PrivatePulse &operator=(const PrivatePulse &) = delete;

    bool running() const { return !server_.isEmpty(); }
    // Why it did not start (the script's output), when it did not.
    QString error() const { return error_; }
    QString server() const { return server_; }
    // The folder that holds the daemon's socket, state and log.
    QString folder() const { return folder_.path(); }
    QString logText() const;

    static QString outputSink() { return QStringLiteral("parlio_out"); }
    static QString outputMonitor() { return QStringLiteral("parlio_out.monitor"); }

    // Runs pactl against this daemon; its standard output, empty on failure.
    QString pactl(const QStringList &arguments) const;

    // The module line of a microphone fed through the FIFO `folder`/`name`.fifo: 16-bit
    // samples at `rate` with `channels` channels, announced with the given device properties
    // ("device.bus=bluetooth", "device.form_factor=internal device.description=Micro", …).
    // Nobody writes to the FIFO until the test does, so such a source delivers nothing.
    static QString pipeSource(
        const QString &folder, const QString &name, int rate, int channels, const QString &properties);
    static QString fifoPath(const QString &folder, const QString &name)
    {
        return folder + u'/' + name + QStringLiteral(".fifo");
    }

private:
    QTemporaryDir folder_;
    QString server_;
    QString error_;
    QByteArray previousServer_;
    bool hadServer_ = false;
};

// Writes bytes into a pipe source's FIFO on a thread of its own (the daemon reads at its own
// pace), then closes it; the destructor waits for the writing to end. With `bytesPerSecond`,
// the bytes are handed over at that rate, as a real microphone delivers them, instead of at
// once (the source passes on whatever reaches the FIFO without pacing it).
class PipeWriter {
public:
    PipeWriter(const QString &fifo, QByteArray bytes, int bytesPerSecond = 0);
    ~PipeWriter();
    PipeWriter(const PipeWriter &) = delete;
    PipeWriter &operator=(const PipeWriter &) = delete;
    void wait();
    // Ends paced writing at its next 20 ms and waits for the thread.
    void stop();

private:
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

// 16-bit little-endian samples of the given float frames (interleaved), clipped.
QByteArray s16le(const std::vector<float> &samples);

} // namespace test_support
