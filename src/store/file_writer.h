#pragma once

#include <QByteArray>
#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace store {

// Replaces a file whole: a temporary file beside it, flushed to disk, then renamed over it.
// A reader, or a run killed at any moment, sees the old contents or the new, never half.
bool replaceFile(const QString &path, const QByteArray &bytes);

// The store's files are written here, on one background thread, so that the main thread
// only hands over a snapshot of what to write. Jobs run one at a time in the order asked.
// A replacement of a file that has not started yet gives way to a newer replacement of the
// same file, so dictations that come quickly cost one write of each file, not one each.
class FileWriter {
public:
    // Makes the bytes to write, on the writer's thread; nothing means the file is left as
    // it is and the replacement counts as failed.
    using Bytes = std::function<std::optional<QByteArray>()>;
    // Told, on the writer's thread, whether the replacement succeeded.
    using Done = std::function<void(bool replaced)>;

    FileWriter();
    // Finishes every job asked, then stops the thread.
    ~FileWriter();
    FileWriter(const FileWriter &) = delete;
    FileWriter &operator=(const FileWriter &) = delete;

    // The shared writer, made on first use and finished at exit. A test may install its own;
    // the test main drops it after the test (finishing what it was asked), so the next use
    // makes a fresh one.
    static FileWriter &shared();
    static void install(std::unique_ptr<FileWriter> writer);

    // Replaces `path` with what `bytes` makes. A replacement of the same file still waiting
    // gives way: this one takes its callers and goes to the end of the queue. `done` is
    // called even when a newer replacement took this one's place, with that one's result.
    void replace(const QString &path, Bytes bytes, Done done = {});
    // Runs `job` on the writer's thread, in order with the replacements; `path` is the file
    // it touches, so that no replacement of that file asked before it is moved after it.
    void run(const QString &path, std::function<void()> job);
    // Waits until every job asked before has finished.
    void flush();
    // Nothing waiting and nothing running.
    bool idle() const;

private:
    struct Job {
        QString path;
        Bytes bytes; // a replacement
        std::function<void()> task; // anything else
        std::vector<Done> done;
    };

    void loop();
    void enqueue(Job job);

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable settled_;
    std::deque<Job> queue_;
    bool busy_ = false; // a job taken from the queue is being done
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace store
