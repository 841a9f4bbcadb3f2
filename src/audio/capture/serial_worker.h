#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace audio {

// One thread that runs the jobs handed to it one after another, in the order posted: the
// place where a capture's audio is sorted, measured and written, away from both the sound
// server's thread (which must only copy and hand on) and the main thread.
class SerialWorker {
public:
    SerialWorker();
    // A worker whose thread carries `name` (what a debugger or `top -H` shows; the system
    // keeps its first 15 bytes).
    explicit SerialWorker(std::string name);
    // Runs what is still queued, then ends the thread.
    ~SerialWorker();
    SerialWorker(const SerialWorker &) = delete;
    SerialWorker &operator=(const SerialWorker &) = delete;

    // Any thread. Jobs posted after stop() are dropped.
    void post(std::function<void()> job);
    // Returns once every job posted before the call has run. Not from the worker itself.
    void drain();
    // Drains, then ends the thread; later posts are dropped.
    void stop();

private:
    void run(const std::string &name);

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::function<void()>> jobs_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace audio
