#include "store/file_writer.h"

#include "platform/shared_slot.h"

#include "platform/private_file.h"

#include <cstdlib>

namespace store {

bool replaceFile(const QString &path, const QByteArray &bytes)
{
    // The stored files hold what the user dictated: 0600 from their first byte, and a link
    // planted at their name is replaced rather than followed.
    return platform::writePrivateFile(path, bytes);
}

FileWriter::FileWriter()
    : thread_([this] { loop(); })
{
}

FileWriter::~FileWriter()
{
    flush();
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

namespace {

platform::SharedSlot<FileWriter> &slot()
{
    // Never destroyed, so the program's writer is not either: the shared store may be
    // destroyed after every other static, and its last writes must still find the thread.
    // Whatever is queued at exit is written first.
    static auto *const made = [] {
        auto *writers = new platform::SharedSlot<FileWriter>;
        std::atexit([] {
            if (slot().has())
                FileWriter::shared().flush();
        });
        return writers;
    }();
    return *made;
}

} // namespace

FileWriter &FileWriter::shared()
{
    return slot().get([] { return std::make_unique<FileWriter>(); });
}

void FileWriter::install(std::unique_ptr<FileWriter> writer)
{
    slot().install(std::move(writer));
}

void FileWriter::replace(const QString &path, Bytes bytes, Done done)
{
    Job job;
    job.path = path;
    job.bytes = std::move(bytes);
    if (done)
        job.done.push_back(std::move(done));
    enqueue(std::move(job));
}

void FileWriter::run(const QString &path, std::function<void()> job)
{
    Job task;
    task.path = path;
    task.task = std::move(job);
    enqueue(std::move(task));
}

void FileWriter::enqueue(Job job)
{
    {
        const std::lock_guard lock(mutex_);
        // Only the last waiting job of the same file may give way: one further back has
        // another job of that file after it, which must keep seeing its result. The newer
        // replacement goes to the end, after what was asked before it (a history naming
        // a recording is written after the recording).
        if (job.bytes) {
            for (auto it = queue_.rbegin(); it != queue_.rend(); ++it) {
                if (it->path != job.path)
                    continue;
                if (it->bytes) {
                    std::vector<Done> earlier = std::move(it->done);
                    queue_.erase(std::next(it).base());
                    earlier.insert(earlier.end(), std::make_move_iterator(job.done.begin()),
                        std::make_move_iterator(job.done.end()));
                    job.done = std::move(earlier);
                }
                break;
            }
        }
        queue_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void FileWriter::flush()
{
    std::unique_lock lock(mutex_);
    settled_.wait(lock, [this] { return queue_.empty() && !busy_; });
}

bool FileWriter::idle() const
{
    const std::lock_guard lock(mutex_);
    return queue_.empty() && !busy_;
}

void FileWriter::loop()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (queue_.empty())
            return; // stopping, and nothing left
        Job job = std::move(queue_.front());
        queue_.pop_front();
        busy_ = true;
        lock.unlock();

        if (job.bytes) {
            const std::optional<QByteArray> bytes = job.bytes();
            const bool replaced = bytes && replaceFile(job.path, *bytes);
            for (const Done &done : job.done)
                done(replaced);
        } else if (job.task) {
            job.task();
        }
        job = Job{}; // the snapshot it held goes here, not under the lock

        lock.lock();
        busy_ = false;
        if (queue_.empty())
            settled_.notify_all();
    }
}

} // namespace store
