/*
 * Stands in for the on-device model in the sections tests: the test sets its state and progress
 * fields directly, start() and retry() only count their calls, and both transcription requests end
 * with a not-ready failure.
 */
#pragma once

#include "audio/local_whisper.h"

// An on-device model whose state the test sets, counting the requests it gets.
class FakeLocalWhisper final : public LocalWhisper {
public:
    State current = State::Waiting;
    double progress = 0;
    int starts = 0;
    int retries = 0;

    State state() const override { return current; }
    double fraction() const override { return progress; }
    QString message() const override { return {}; }
    void start() override { ++starts; }
    void retry() override { ++retries; }
    QCoro::Task<platform::Outcome<QString, LocalWhisperFailure>> transcribe(QString) override
    {
        co_return LocalWhisperFailure::notReady();
    }
    QCoro::Task<platform::Outcome<TranscriptSegments, LocalWhisperFailure>> segments(
        QString, std::optional<QString>, bool) override
    {
        co_return LocalWhisperFailure::notReady();
    }
};
