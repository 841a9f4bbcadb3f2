#pragma once

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QDeadlineTimer>
#include <QString>
#include <QThread>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace local_test {

// Runs the event loop until `done` holds; false when `timeout` passed first.
bool spinUntil(
    const std::function<bool()> &done, std::chrono::milliseconds timeout = std::chrono::seconds(10));

// The result of `task`, running the event loop meanwhile; none when it did not end in time.
template <typename T>
std::optional<T> finish(QCoro::Task<T> task, std::chrono::milliseconds timeout = std::chrono::seconds(10))
{
    auto result = std::make_shared<std::optional<T>>();
    QObject context;
    QCoro::connect(std::move(task), &context, [result](T value) { result->emplace(std::move(value)); });
    spinUntil([&] { return result->has_value(); }, timeout);
    return std::move(*result);
}

// Writes a 16-bit PCM WAV file of `frames` frames of a quiet tone; returns its path.
QString writeWav(const QString &path, int rate, int channels, int frames);

} // namespace local_test
