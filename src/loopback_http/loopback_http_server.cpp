#include "loopback_http/loopback_http_server.h"

#include "loopback_http/loopback_peer.h"
#include "loopback_http/multipart_form.h"

#include <QThread>
#include <QUrlQuery>

#include <httplib.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace loopback_http {

namespace {

// While the server reads a body it would parse a multipart form into its parts and drop the
// bytes (and its parser refuses some well-formed forms): the content type is hidden under this
// name, put back afterwards, and the form read by parseMultipartForm.
const char *const hiddenContentType = "X-Loopback-Multipart-Content-Type";

HttpRequest convert(const httplib::Request &request)
{
    HttpRequest converted;
    converted.method = QByteArray::fromStdString(request.method);
    converted.path = QString::fromStdString(request.path);
    const auto mark = request.target.find('?');
    if (mark != std::string::npos)
        converted.query = QString::fromStdString(request.target.substr(mark + 1));
    for (const auto &[name, value] : QUrlQuery(converted.query).queryItems(QUrl::FullyDecoded))
        converted.queryItems.append({name, value});
    for (const auto &[name, value] : request.headers) {
        const QByteArray key = name == hiddenContentType ? QByteArrayLiteral("content-type")
                                                         : QByteArray::fromStdString(name).toLower();
        converted.headers[key] = QByteArray::fromStdString(value);
    }
    converted.body = QByteArray::fromStdString(request.body);
    if (auto fields = parseMultipartForm(converted.header("content-type"), converted.body))
        converted.formFields = std::move(*fields);
    return converted;
}

} // namespace

struct LoopbackHttpServer::State {
    Handler handler;
    Options options;
    httplib::Server server;
    std::thread thread;
    int port = 0;
    std::mutex lock;
    std::condition_variable ended;
    bool stopped = false;
};

LoopbackHttpServer::LoopbackHttpServer(Handler handler, Options options)
    : state_(std::make_unique<State>())
{
    state_->handler = std::move(handler);
    state_->options = options;
    State &state = *state_;
    const auto serve = [&state](const httplib::Request &request, httplib::Response &response) {
        const HttpAnswer answer = state.handler(convert(request));
        for (const auto &[name, value] : answer.headers)
            response.set_header(name.toStdString(), value.toStdString());
        if (answer.announcedLength && *answer.announcedLength > answer.body.size()) {
            response.status = answer.status;
            auto body = std::make_shared<std::string>(answer.body.toStdString());
            response.set_content_provider(std::size_t(*answer.announcedLength),
                answer.contentType.toStdString(),
                [body](std::size_t offset, std::size_t, httplib::DataSink &sink) {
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
    };
    // The regular routes (unlike a pre-routing handler) see the request body.
    state.server.Get(".*", serve);
    state.server.Post(".*", serve);
    state.server.Put(".*", serve);
    state.server.Patch(".*", serve);
    state.server.Delete(".*", serve);
    state.server.Options(".*", serve);
    state.server.set_pre_routing_handler(
        [&state](const httplib::Request &request, httplib::Response &response) {
            // The socket is bound to 127.0.0.1, so no other peer should ever get here; the check
            // stays so that a change of the bind address cannot open the server to the network.
            if (!isLoopbackPeer(request.remote_addr)) {
                response.status = 403;
                response.set_content(R"({"error":"loopback only"})", "application/json");
                return httplib::Server::HandlerResponse::Handled;
            }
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
    if (options.oneRequestPerConnection)
        state.server.set_keep_alive_max_count(1);
    state.server.set_payload_max_length(options.maxBodyBytes);
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    stop();
}

bool LoopbackHttpServer::start()
{
    State &state = *state_;
    if (state.options.port == 0)
        state.port = state.server.bind_to_any_port("127.0.0.1");
    else
        state.port = state.server.bind_to_port("127.0.0.1", state.options.port) ? state.options.port : -1;
    if (state.port <= 0)
        return false;
    state.thread = std::thread([&state] { state.server.listen_after_bind(); });
    while (!state.server.is_running() && state.server.is_valid())
        QThread::msleep(1);
    return true;
}

void LoopbackHttpServer::stop()
{
    state_->server.stop();
    if (state_->thread.joinable())
        state_->thread.join();
    {
        std::lock_guard guard(state_->lock);
        state_->stopped = true;
    }
    state_->ended.notify_all();
}

void LoopbackHttpServer::waitUntilStopped()
{
    std::unique_lock guard(state_->lock);
    state_->ended.wait(guard, [this] { return state_->stopped; });
}

quint16 LoopbackHttpServer::port() const
{
    return static_cast<quint16>(state_->port > 0 ? state_->port : 0);
}

} // namespace loopback_http
