#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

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

private:
    QTemporaryDir folder_;
    QString server_;
    QString error_;
    QByteArray previousServer_;
    bool hadServer_ = false;
};

} // namespace test_support
