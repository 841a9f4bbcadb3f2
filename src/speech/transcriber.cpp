/*
 * Runs every model call on one compute thread. run() warms up, then takes jobs one at a time from
 * job_, while onComputeThread publishes a job from the caller's stack and blocks on the same
 * condition variable until the job is marked done. One mutex guards job_, warm_, stopping_ and
 * warmSeconds_, and every change to them is followed by notify_all.
 */
#include "speech/transcriber.h"

#include "speech/model.h"
#include "speech/warm_up.h"

#include <algorithm>
#include <chrono>

namespace speech {

// Members start in declaration order: workspace_ reads *model_ after the move, and warmPositions_
// is capped at workspace_.positions(), so both 0 and 2000 against 1500 positions give 1500.
Transcriber::Transcriber(std::unique_ptr<Model> model, int threads, int warmPositions)
    : model_(std::move(model))
    , pool_(threads)
    , workspace_(*model_)
    , warmPositions_(
          warmPositions > 0 ? std::min(warmPositions, workspace_.positions()) : workspace_.positions())
    , thread_([this] { run(); })
{
}

Transcriber::~Transcriber()
{
    {
        const std::lock_guard lock(mutex_);
        // Set under the lock so that run()'s wait cannot miss it between checking and sleeping.
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void Transcriber::run()
{
    const auto start = std::chrono::steady_clock::now();
    try {
        warmUp(pool_, *model_, workspace_, warmPositions_);
    } catch (...) {
        // A warm-up that fails (memory short) only leaves the first window slower; the
        // transcription itself reports what goes wrong.
    }
    std::unique_lock lock(mutex_);
    warm_ = true;
    warmSeconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    changed_.notify_all();
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || job_ != nullptr; });
        if (stopping_)
            return;
        Job *job = job_;
        // Unlocked during the work, so waitUntilWarm and further callers are not blocked by it.
        lock.unlock();
        std::exception_ptr failure;
        try {
            job->work();
        } catch (...) {
            failure = std::current_exception();
        }
        lock.lock();
        job->failure = failure;
        job->done = true;
        job_ = nullptr;
        changed_.notify_all();
    }
}

void Transcriber::onComputeThread(const std::function<void()> &work)
{
    // The job lives on this stack; waiting for done keeps it valid while run() holds its pointer.
    Job job{work, false, nullptr};
    std::unique_lock lock(mutex_);
    // One call at a time: a second caller waits for the first to be done.
    changed_.wait(lock, [this] { return job_ == nullptr; });
    job_ = &job;
    changed_.notify_all();
    changed_.wait(lock, [&job] { return job.done; });
    if (job.failure)
        std::rethrow_exception(job.failure);
}

std::vector<WindowTranscript> Transcriber::transcribe(std::span<const float> samples,
    const TranscriptionOptions &options, const std::function<bool()> &stopped, TranscriptionTimes *times)
{
    std::vector<WindowTranscript> out;
    onComputeThread(
        [&] { out = speech::transcribe(pool_, *model_, workspace_, samples, options, stopped, times); });
    return out;
}

double Transcriber::waitUntilWarm()
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return warm_; });
    return warmSeconds_;
}

} // namespace speech
