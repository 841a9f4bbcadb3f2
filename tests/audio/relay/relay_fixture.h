#pragma once

#include "audio/relay/relay.h"

#include "fakes/fake_relay.h"
#include "support/wait_task.h"

#include <gtest/gtest.h>

#include <ostream>

#include <qcorotask.h>

inline void PrintTo(const RelayFailure &failure, std::ostream *os)
{
    *os << "RelayFailure(" << failure.message().toStdString() << ")";
}

// The scripted relay with a signed-in account, and a way to wait for the relay's tasks.
class RelayFixture : public ::testing::Test {
protected:
    template <typename T> T run(QCoro::Task<T> task) { return test_support::waitTask(std::move(task)); }

    std::unique_ptr<fakes::FakeRelay> relay = std::make_unique<fakes::FakeRelay>();
};
