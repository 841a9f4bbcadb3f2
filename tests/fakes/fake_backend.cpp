/*
 * Runs a loopback HTTP server whose callback, on the server's own thread, records each request and
 * then picks its answer from per-path scripts kept in one shared State behind a single mutex. The
 * test-thread methods write those scripts and read the record under the same lock. Each answer
 * waits on a condition variable, first for its delay and then while the backend is held. The
 * destructor sets `stopping` and notifies before stopping the server, so no waiting answer blocks
 * tear-down. Paths given by the test are normalised, while incoming paths are looked up as the
 * server reports them.
 */
#include "fakes/fake_backend.h"

#include "loopback_http/loopback_http_server.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QJsonObject>
#include <QThread>

#include <condition_variable>
#include <deque>
#include <mutex>

namespace fakes {

namespace {

// Adds a leading slash only when it is missing, so "x" and "/x" key the same entry; an empty path
// becomes "/".
QString normalised(const QString &path)
{
    return path.startsWith(u'/') ? path : u'/' + path;
}

} // namespace

struct FakeBackend::State {
    mutable std::mutex lock;
    std::condition_variable wake;
    bool stopping = false;
    bool held = false;
    QList<RecordedRequest> seen;
    std::map<QString, std::deque<ScriptedAnswer>> queued;
    std::map<QString, ScriptedAnswer> standing;
    std::map<QString, std::function<ScriptedAnswer(const RecordedRequest &)>> handlers;
    // Last, so that it stops (and joins its thread) before the rest goes.
    std::unique_ptr<loopback_http::LoopbackHttpServer> server;

    // Order of precedence: the front of the path's queue is popped first, then the standing
    // answer, then the handler, and otherwise a 404. The handler is copied out and called after
    // the lock is released, so it can call back into setAnswer or queueAnswer without deadlocking
    // on the non-recursive mutex.
    ScriptedAnswer answerFor(const RecordedRequest &request)
    {
        std::function<ScriptedAnswer(const RecordedRequest &)> handler;
        {
            std::lock_guard guard(lock);
            auto &queue = queued[request.path];
            if (!queue.empty()) {
                ScriptedAnswer next = queue.front();
                queue.pop_front();
                return next;
            }
            // A standing answer shadows a handler. setHandler erases it, but a setAnswer made
            // after setHandler hides the handler again.
            if (const auto found = standing.find(request.path); found != standing.end())
                return found->second;
            if (const auto found = handlers.find(request.path); found != handlers.end())
                handler = found->second;
        }
        if (handler)
            return handler(request);
        return ScriptedAnswer::json(
            404, QJsonObject{{QStringLiteral("error"), QStringLiteral("not scripted")}});
    }

    ScriptedAnswer serve(const RecordedRequest &request)
    {
        {
            std::lock_guard guard(lock);
            // The request is recorded before the answer is chosen or delayed, so requests()
            // already lists a request that is still held or delayed.
            seen.append(request);
        }
        const ScriptedAnswer answer = answerFor(request);
        {
            // Delays and holds end early when the server stops, so tear-down never waits.
            std::unique_lock guard(lock);
            // With the predicate, a zero delay returns at once, and the wait ends early as soon as
            // `stopping` is set.
            wake.wait_for(guard, answer.delay, [this] { return stopping; });
            // The hold has no time limit; only release() or the destructor ends it.
            wake.wait(guard, [this] { return stopping || !held; });
        }
        return answer;
    }
};

FakeBackend::FakeBackend()
    : state_(std::make_unique<State>())
{
    // The lambda keeps a reference to State. That is valid because State sits behind a unique_ptr
    // with a fixed address, and its server member is destroyed first.
    State &state = *state_;
    // Multipart bodies are kept as they came: the tests compare their bytes.
    state.server = std::make_unique<loopback_http::LoopbackHttpServer>(
        [&state](const RecordedRequest &request) { return state.serve(request); },
        loopback_http::LoopbackHttpServer::Options{});
    // A test cannot run without a port, so failing to start aborts the process.
    if (!state.server->start())
        qFatal("FakeBackend: no free port on 127.0.0.1");
}

FakeBackend::~FakeBackend()
{
    {
        std::lock_guard guard(state_->lock);
        // Setting the flag under the lock means a waiter cannot check its predicate between the
        // write and the notify and then sleep forever.
        state_->stopping = true;
    }
    state_->wake.notify_all();
    state_->server->stop();
}

QUrl FakeBackend::url() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:") + QString::number(state_->server->port()));
}

quint16 FakeBackend::port() const
{
    return state_->server->port();
}

void FakeBackend::setAnswer(const QString &path, ScriptedAnswer answer)
{
    std::lock_guard guard(state_->lock);
    state_->standing[normalised(path)] = std::move(answer);
}

void FakeBackend::queueAnswer(const QString &path, ScriptedAnswer answer)
{
    std::lock_guard guard(state_->lock);
    state_->queued[normalised(path)].push_back(std::move(answer));
}

void FakeBackend::setHandler(
    const QString &path, std::function<ScriptedAnswer(const RecordedRequest &)> handler)
{
    std::lock_guard guard(state_->lock);
    // Erasing the standing answer lets the new handler be reached, since standing answers are
    // consulted first.
    state_->standing.erase(normalised(path));
    state_->handlers[normalised(path)] = std::move(handler);
}

void FakeBackend::hold()
{
    std::lock_guard guard(state_->lock);
    state_->held = true;
}

void FakeBackend::release()
{
    {
        std::lock_guard guard(state_->lock);
        state_->held = false;
    }
    state_->wake.notify_all();
}

QList<RecordedRequest> FakeBackend::requests() const
{
    std::lock_guard guard(state_->lock);
    return state_->seen;
}

QList<RecordedRequest> FakeBackend::requests(const QString &path) const
{
    const QString wanted = normalised(path);
    QList<RecordedRequest> matching;
    // requests() copies the record under the lock, and the filtering then runs unlocked on that
    // copy.
    for (const RecordedRequest &request : requests()) {
        if (request.path == wanted)
            matching.append(request);
    }
    return matching;
}

int FakeBackend::count(const QString &path) const
{
    return static_cast<int>(requests(path).size());
}

void FakeBackend::clearRequests()
{
    std::lock_guard guard(state_->lock);
    state_->seen.clear();
}

// Polls rather than blocks. processEvents lets queued work on this thread (such as the client
// sending) go on, and the 1 ms sleep avoids spinning. Earlier requests count too unless
// clearRequests() was called.
bool FakeBackend::waitForRequests(const QString &path, int n, std::chrono::milliseconds timeout) const
{
    const QDeadlineTimer deadline(timeout);
    while (count(path) < n) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

} // namespace fakes
