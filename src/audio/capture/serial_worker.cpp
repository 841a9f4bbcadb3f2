/*
 * Runs posted jobs one at a time on a single thread. post() queues a job under the mutex and wakes
 * the thread; run() takes the oldest job, drops the lock while it runs, and signals idle_ whenever
 * the queue is empty with nothing running, which is what drain() waits for. stop() sets stopping_
 * and joins the thread; run() returns only once the queue is empty, so queued jobs still run.
 */
#include "audio/capture/serial_worker.h"

#include <pthread.h>

namespace audio {

SerialWorker::SerialWorker()
    : SerialWorker(std::string())
{
}

// thread_ is declared last, so the mutex, condition variables and queue exist before run() starts.
SerialWorker::SerialWorker(std::string name)
    : thread_([this, name = std::move(name)] { run(name); })
{
}

SerialWorker::~SerialWorker()
{
    stop();
}

void SerialWorker::post(std::function<void()> job)
{
    {
        std::lock_guard lock(mutex_);
        if (stopping_)
            return;
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void SerialWorker::drain()
{
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
}

void SerialWorker::stop()
{
    {
        std::lock_guard lock(mutex_);
        if (stopping_ && !thread_.joinable())
            return;
        stopping_ = true;
    }
    wake_.notify_one();
    // A job that stops its own worker skips the join, since a thread cannot join itself.
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id())
        thread_.join();
}

void SerialWorker::run(const std::string &name)
{
    if (!name.empty()) {
        // Linux takes at most 15 bytes and refuses a longer name outright.
        const std::string shown = name.substr(0, 15);
        pthread_setname_np(pthread_self(), shown.c_str());
    }
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (jobs_.empty()) {
            idle_.notify_all();
            return;
        }
        std::function<void()> job = std::move(jobs_.front());
        jobs_.pop_front();
        busy_ = true;
        lock.unlock();
        job();
        lock.lock();
        busy_ = false;
        if (jobs_.empty())
            idle_.notify_all();
    }
}

} // namespace audio
