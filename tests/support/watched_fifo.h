#pragma once

#include <QFile>
#include <QString>

#include <atomic>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace test_support {

// A FIFO at `path` that the code under test must never open to read, as a desktop entry or
// an icon theme may hold one. Opening it to read waits for a writer for good: a thread opens
// it to write as soon as someone waits there, which lets them go (they read an empty file),
// and remembers it, so that a test of that fault fails instead of hanging.
class WatchedFifo {
public:
    explicit WatchedFifo(const QString &path)
        : path_(QFile::encodeName(path))
    {
        made_ = ::mkfifo(path_.constData(), 0600) == 0;
        watcher_ = std::thread([this] {
            while (!stop_) {
                // Opening to write without waiting succeeds only while a reader has it open.
                if (const int fd = ::open(path_.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC); fd >= 0) {
                    opened_ = true;
                    ::close(fd);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
    }
    ~WatchedFifo()
    {
        stop_ = true;
        watcher_.join();
    }
    WatchedFifo(const WatchedFifo &) = delete;
    WatchedFifo &operator=(const WatchedFifo &) = delete;

    bool made() const { return made_; }
    // Whether anything opened the FIFO to read.
    bool opened() const { return opened_; }

private:
    QByteArray path_;
    bool made_ = false;
    std::atomic<bool> stop_{false};
    std::atomic<bool> opened_{false};
    std::thread watcher_;
};

} // namespace test_support
