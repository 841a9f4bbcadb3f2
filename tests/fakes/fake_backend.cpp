#include "fakes/fake_backend.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QThread>
#include <QUrlQuery>

#include <httplib.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace fakes {

namespace {

QString normalised(const QString &path)
{
    return path.startsWith(u'/') ? path : u'/' + path;
}

const char *const hiddenContentType = "X-Fake-Multipart-Content-Type";

RecordedRequest record(const httplib::Request &request)
{
    RecordedRequest recorded;
    recorded.method = QByteArray::fromStdString(request.method);
    recorded.path = QString::fromStdString(request.path);
    const auto mark = request.target.find('?');
    if (mark != std::string::npos)
        recorded.query = QString::fromStdString(request.target.substr(mark + 1));
    for (const auto &[name, value] : QUrlQuery(recorded.query).queryItems(QUrl::FullyDecoded))
        recorded.queryItems.append({name, value});
    for (const auto &[name, value] : request.headers) {
        const QByteArray key = name == hiddenContentType ? QByteArrayLiteral("content-type")
                                                         : QByteArray::fromStdString(name).toLower();
        recorded.headers[key] = QByteArray::fromStdString(value);
    }
    recorded.body = QByteArray::fromStdString(request.body);
    return recorded;
}

} // namespace

QByteArray RecordedRequest::header(const QByteArray &name) const
{
    const auto found = headers.find(name.toLower());
    return found == headers.end() ? QByteArray() : found->second;
}

bool RecordedRequest::hasHeader(const QByteArray &name) const
{
    return headers.count(name.toLower()) > 0;
}

QString RecordedRequest::queryValue(const QString &name) const
{
    for (const auto &[key, value] : queryItems) {
        if (key == name)
            return value;
    }
    return {};
}

QJsonObject RecordedRequest::json() const
{
    return QJsonDocument::fromJson(body).object();
}

ScriptedAnswer ScriptedAnswer::json(int status, const QJsonValue &body, std::chrono::milliseconds delay)
{
    QByteArray text;
    if (body.isObject())
        text = QJsonDocument(body.toObject()).toJson(QJsonDocument::Compact);
    else if (body.isArray())
        text = QJsonDocument(body.toArray()).toJson(QJsonDocument::Compact);
    return {status, text, delay, QByteArrayLiteral("application/json"), {}, false, std::nullopt};
}

struct FakeBackend::State {
    httplib::Server server;
    std::thread thread;
    int port = 0;

    mutable std::mutex lock;
    std::condition_variable wake;
    bool stopping = false;
    bool held = false;
    QList<RecordedRequest> seen;
    std::map<QString, std::deque<ScriptedAnswer>> queued;
    std::map<QString, ScriptedAnswer> standing;
    std::map<QString, std::function<ScriptedAnswer(const RecordedRequest &)>> handlers;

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

    void serve(const httplib::Request &request, httplib::Response &response)
    {
        RecordedRequest recorded = record(request);
        {
            std::lock_guard guard(lock);
            seen.append(recorded);
        }
        const ScriptedAnswer answer = answerFor(recorded);
        {
            // Delays and holds end early when the server stops, so tear-down never waits.
            std::unique_lock guard(lock);
            wake.wait_for(guard, answer.delay, [this] { return stopping; });
            wake.wait(guard, [this] { return stopping || !held; });
        }
        for (const auto &[name, value] : answer.headers)
            response.set_header(name.toStdString(), value.toStdString());
        if (answer.announcedLength && *answer.announcedLength > answer.body.size()) {
            response.status = answer.status;
            auto body = std::make_shared<std::string>(answer.body.toStdString());
            response.set_content_provider(size_t(*answer.announcedLength), answer.contentType.toStdString(),
                [body](size_t offset, size_t, httplib::DataSink &sink) {
                    if (offset >= body->size())
                        return false; // the connection drops short of the announced length
                    sink.write(body->data() + offset, body->size() - offset);
                    return true;
                });
            return;
        }
        // The server slices every answer to a Range request, whatever its status: only an
        // answer that serves a file is sliced (the status left unset becomes 206), any other
        // is sent whole, as a real server does for a redirect or an error.
        if (!answer.servesRanges)
            const_cast<httplib::Request &>(request).ranges.clear(); // the server's own request
        response.status = answer.servesRanges ? -1 : answer.status;
        response.set_content(answer.body.toStdString(), answer.contentType.toStdString());
    }
};

FakeBackend::FakeBackend()
    : state_(std::make_unique<State>())
{
    State &state = *state_;
    // Every method on every path; the regular routes (unlike a pre-routing handler) see
    // the request body.
    const auto serve = [&state](const httplib::Request &request, httplib::Response &response) {
        state.serve(request, response);
    };
    state.server.Get(".*", serve);
    state.server.Post(".*", serve);
    state.server.Put(".*", serve);
    state.server.Patch(".*", serve);
    state.server.Delete(".*", serve);
    state.server.Options(".*", serve);
    // The server would parse a multipart form into its parts and drop the bytes, which the
    // tests compare: the content type is hidden while the body is read, and put back when
    // the request is recorded.
    state.server.set_pre_routing_handler([](const httplib::Request &request, httplib::Response &) {
        // The server hands its own, non-const request here.
        auto &headers = const_cast<httplib::Request &>(request).headers;
        const auto found = headers.find("Content-Type");
        if (found != headers.end() && found->second.rfind("multipart/", 0) == 0) {
            const std::string type = found->second;
            headers.erase(found);
            headers.emplace(hiddenContentType, type);
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    // One request per connection: a kept-alive connection would hold up stop() for seconds.
    state.server.set_keep_alive_max_count(1);
    state.port = state.server.bind_to_any_port("127.0.0.1");
    state.thread = std::thread([&state] { state.server.listen_after_bind(); });
    while (!state.server.is_running())
        QThread::msleep(1);
}

FakeBackend::~FakeBackend()
{
    {
        std::lock_guard guard(state_->lock);
        state_->stopping = true;
    }
    state_->wake.notify_all();
    state_->server.stop();
    if (state_->thread.joinable())
        state_->thread.join();
}

QUrl FakeBackend::url() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:") + QString::number(state_->port));
}

quint16 FakeBackend::port() const
{
    return static_cast<quint16>(state_->port);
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
