#pragma once

#include "speech/thread_pool.h"
#include "speech/transcription.h"
#include "speech/workspace.h"

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace speech {

class Model;

// A loaded model ready for dictations: its thread pool, its workspace (made here, once) and one
// compute thread of its own that runs every transcription. The compute thread starts by warming
// up (warm_up.h) for windows of `warmPositions` encoder positions, so the first dictation runs as
// fast as the tenth, and the loading thread is not held up by it: a transcription asked for
// during the warm-up waits for its end. Calls run one at a time, from any thread.
class Transcriber {
public:
    // Throws std::bad_alloc when the workspace does not fit in memory.
    Transcriber(std::unique_ptr<Model> model, int threads, int warmPositions = 0);
    ~Transcriber();
    Transcriber(const Transcriber &) = delete;
    Transcriber &operator=(const Transcriber &) = delete;

    const Model &model() const { return *model_; }
    int threads() const { return pool_.threads(); }

    // transcribe() of transcription.h on the compute thread; blocks until it is done and
    // rethrows what it threw.
    std::vector<WindowTranscript> transcribe(std::span<const float> samples,
        const TranscriptionOptions &options, const std::function<bool()> &stopped = {},
        TranscriptionTimes *times = nullptr);

    // Waits for the warm-up to end; returns how long it took, in seconds.
    double waitUntilWarm();

private:
    void run();
    // Runs `job` on the compute thread and waits for it.
    void onComputeThread(const std::function<void()> &job);

    std::unique_ptr<Model> model_;
    ThreadPool pool_;
    Workspace workspace_;
    int warmPositions_;

    struct Job {
        const std::function<void()> &work;
        bool done = false;
        std::exception_ptr failure;
    };
    std::mutex mutex_;
    std::condition_variable changed_;
    Job *job_ = nullptr; // the call waiting for the compute thread or running on it
    bool warm_ = false;
    bool stopping_ = false;
    double warmSeconds_ = 0;
    std::thread thread_; // last: it starts once everything above is made
};

} // namespace speech
