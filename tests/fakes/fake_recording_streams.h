#pragma once

#include "platform/recording_streams.h"

namespace fakes {

// Record streams the test sets, counting the reads.
class FakeRecordingStreams final : public platform::RecordingStreams {
public:
    QList<platform::RecordingStream> streams;
    bool answered = true;
    int reads = 0;

    QList<platform::RecordingStream> current() override
    {
        ++reads;
        return streams;
    }
    bool settled() const override { return answered; }

    // A stream of `binary` run by `pid` recording a microphone.
    static platform::RecordingStream of(const QString &binary, qint64 pid, quint32 index = 0)
    {
        platform::RecordingStream stream;
        stream.index = index;
        stream.pid = pid;
        stream.binary = binary;
        return stream;
    }
};

} // namespace fakes
