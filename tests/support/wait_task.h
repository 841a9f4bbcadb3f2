#pragma once

#include <optional>
#include <utility>

#include <qcorotask.h>

namespace test_support {

// QCoro::waitFor for results that have no default value (platform::Outcome and the like):
// runs the event loop until `task` ends and gives its result.
template <typename T> T waitTask(QCoro::Task<T> task)
{
    std::optional<T> result;
    QCoro::waitFor([](QCoro::Task<T> running, std::optional<T> *out) -> QCoro::Task<> {
        out->emplace(co_await std::move(running));
    }(std::move(task), &result));
    return std::move(*result);
}

} // namespace test_support
