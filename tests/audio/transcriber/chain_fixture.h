#pragma once

#include "audio/transcriber.h"

#include "fakes/fake_relay.h"
#include "fakes/scripted_local_whisper.h"
#include "support/wait_task.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

inline void PrintTo(const ChainFailure &failure, std::ostream *os)
{
    *os << "ChainFailure(" << failure.message().toStdString() << ")";
}

// The chain against the scripted relay and a scripted on-device model, with the lines the
// chain writes to the log kept for inspection.
class ChainFixture : public ::testing::Test {
protected:
    ChainFixture();
    ~ChainFixture() override;

    template <typename T> T run(QCoro::Task<T> task) { return test_support::waitTask(std::move(task)); }

    static void setLocalTranscription(bool on);
    // A real audio file (silent WAV) of `seconds`.
    static QString take(double seconds = 1.0, const QString &name = QStringLiteral("parlio.m4a"));

    // The "Parlio : " lines written since the test began.
    static QStringList logLines();

    std::unique_ptr<fakes::FakeRelay> relay = std::make_unique<fakes::FakeRelay>();
    fakes::ScriptedLocalWhisper model;
};
