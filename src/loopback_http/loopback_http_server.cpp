#include "loopback_http/loopback_http_server.h"

#include "loopback_http/answer_writer.h"
#include "loopback_http/connection_reception.h"
#include "loopback_http/multipart_form.h"
#include "loopback_http/request_reader.h"
#include "loopback_http/socket_io.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace loopback_http {

namespace {

// The server's threads by name in `top -H` and /proc: a program (or a benchmark) that runs
// the server tells its threads from its own.
void nameThisThread()
{
    pthread_setname_np(pthread_self(), "loopback-http");
}

using Clock = std::chrono::steady_clock;

// Watches a connection while its handler runs: once the client hangs up (or the server
// stops), the request's stop is requested so that long work for nobody can end. The watch
// ends the moment the handler returns (its own eventfd wakes the poll): the answer is written
// only after it, and a poll left to time out held every answer back by up to 0.1 s.
class HangUpWatch {
public:
    HangUpWatch(const SocketIo &io, int stopSignal, std::stop_source source)
        : handled_(::eventfd(0, EFD_CLOEXEC))
        , thread_([&io, stopSignal, source, handled = handled_](std::stop_token done) mutable {
            nameThisThread();
            // Without an eventfd of its own, the watch sees the handler's end within 0.1 s.
            const int wait = handled >= 0 ? -1 : 100;
            while (!done.stop_requested()) {
                pollfd watched[3]
                    = {{io.socket(), POLLRDHUP, 0}, {stopSignal, POLLIN, 0}, {handled, POLLIN, 0}};
                if (::poll(watched, 3, wait) <= 0)
                    continue;
                if (watched[2].revents == 0)
                    source.request_stop();
                return;
            }
        })
    {
    }
    ~HangUpWatch()
    {
        thread_.request_stop();
        if (handled_ >= 0) {
            const std::uint64_t one = 1;
            [[maybe_unused]] const ssize_t written = ::write(handled_, &one, sizeof(one));
        }
        thread_.join();
        if (handled_ >= 0)
            ::close(handled_);
    }
    HangUpWatch(const HangUpWatch &) = delete;
    HangUpWatch &operator=(const HangUpWatch &) = delete;

private:
    const int handled_; // readable once the handler has returned
    std::jthread thread_;
};

} // namespace

struct LoopbackHttpServer::State {
    Handler handler;
    Options options;
    int listener = -1;
    int stopSignal = -1; // an eventfd, readable once the server stops
    int port = 0;
    std::thread reception;
    std::mutex lock;
    std::condition_variable changed;
    int serving = 0; // requests on their own thread
    int servingUnproven = 0; // of which those that showed no credentials
    std::size_t bodyBytes = 0; // held by all requests being served
    bool stopped = false;

    ReadLimits limits() const
    {
        ReadLimits limits;
        limits.body = options.maxBodyBytes;
        return limits;
    }

    // The body bytes one request holds, given back when it is done.
    class BodyShare {
    public:
        explicit BodyShare(State &state)
            : state_(state)
        {
        }
        ~BodyShare()
        {
            std::lock_guard guard(state_.lock);
            state_.bodyBytes -= held_;
        }
        BodyShare(const BodyShare &) = delete;
        BodyShare &operator=(const BodyShare &) = delete;
        bool take(std::size_t bytes)
        {
            std::lock_guard guard(state_.lock);
            if (state_.bodyBytes + bytes > state_.options.maxBodyBytesInFlight)
                return false;
            state_.bodyBytes += bytes;
            held_ += bytes;
            return true;
        }

    private:
        State &state_;
        std::size_t held_ = 0;
    };

    void refuse(const SocketIo &io, const HttpRequest &request, const Refusal &refusal)
    {
        if (refusal.status != 0)
            writeAnswer(io, request, refusalAnswer(refusal.status, refusal.reason),
                Clock::now() + std::chrono::seconds(2));
    }

    void serve(const SocketIo &io, ArrivedRequest &arrived)
    {
        HttpRequest &request = arrived.request;
        const BodyFraming &body = arrived.framing;
        // Declared before the body is read and kept until the answer has gone.
        BodyShare share(*this);
        if (!arrived.bodyRead && body.kind != BodyFraming::Kind::None) {
            if (request.header("expect").toLower() == "100-continue")
                io.sendAll("HTTP/1.1 100 Continue\r\n\r\n", Clock::now() + std::chrono::seconds(2));
            ReadLimits bounds = limits();
            bounds.body = arrived.bodyLimit;
            const std::size_t expected = body.kind == BodyFraming::Kind::Length ? body.length : bounds.body;
            const auto bodyDeadline = Clock::now() + options.bodyDeadlineFloor
                + std::chrono::milliseconds(
                    expected * 1000 / std::max<std::size_t>(1, options.slowestBodyBytesPerSecond));
            const bool shared = arrived.plan.sharedBody;
            if (auto refused = readBody(io, bounds, body, std::move(arrived.rest), bodyDeadline, request,
                    [&share, shared](std::size_t bytes) { return !shared || share.take(bytes); }))
                return refuse(io, request, *refused);
        }
        if (auto fields = parseMultipartForm(request.header("content-type"), request.body))
            request.formFields = std::move(*fields);

        std::stop_source gone;
        request.stop = gone.get_token();
        HttpAnswer answer;
        {
            const HangUpWatch watch(io, stopSignal, gone);
            answer = handler(request);
        }
        writeAnswer(io, request, answer, Clock::now() + options.answerDeadline);
    }

    void release(bool proven)
    {
        std::lock_guard guard(lock);
        --serving;
        if (!proven)
            --servingUnproven;
        changed.notify_all();
    }

    void work(ArrivedRequest arrived)
    {
        nameThisThread();
        const bool proven = arrived.plan.proven;
        {
            const SocketIo io(arrived.socket, stopSignal);
            serve(io, arrived);
            io.finish();
            ::close(arrived.socket);
        }
        release(proven);
    }

    // A thread for an arrived request, when a place is free for it: requests that showed no
    // credentials have `maxConnections` places; proven ones those too, and further ones kept
    // for them alone.
    bool handOver(ArrivedRequest &arrived)
    {
        const bool proven = arrived.plan.proven;
        {
            std::lock_guard guard(lock);
            if (proven ? serving >= options.maxConnections + options.provenConnections
                       : servingUnproven >= options.maxConnections)
                return false;
            ++serving;
            if (!proven)
                ++servingUnproven;
        }
        const int socket = arrived.socket;
        try {
            std::thread([this, taken = std::move(arrived)]() mutable { work(std::move(taken)); }).detach();
        } catch (const std::system_error &) {
            ::close(socket);
            release(proven);
        }
        return true;
    }

    void receive()
    {
        nameThisThread();
        ConnectionReception::Settings settings;
        settings.listener = listener;
        settings.stopSignal = stopSignal;
        settings.limits = limits();
        settings.ownBodyBytes = options.ownBodyBytes;
        settings.maxWaiting = options.maxWaitingConnections;
        settings.headDeadline = options.headDeadline;
        settings.plan = options.plan;
        settings.handOver = [this](ArrivedRequest &arrived) { return handOver(arrived); };
        ConnectionReception(std::move(settings)).run();
    }
};

LoopbackHttpServer::LoopbackHttpServer(Handler handler, Options options)
    : state_(std::make_unique<State>())
{
    state_->handler = std::move(handler);
    state_->options = std::move(options);
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    stop();
    if (state_->stopSignal >= 0)
        ::close(state_->stopSignal);
}

bool LoopbackHttpServer::start()
{
    State &state = *state_;
    state.listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    state.stopSignal = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (state.listener < 0 || state.stopSignal < 0)
        return false;
    const int yes = 1;
    ::setsockopt(state.listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(state.options.port);
    socklen_t length = sizeof(address);
    if (::bind(state.listener, reinterpret_cast<sockaddr *>(&address), sizeof(address)) != 0
        || ::listen(state.listener, SOMAXCONN) != 0
        || ::getsockname(state.listener, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        return false;
    state.port = ntohs(address.sin_port);
    state.reception = std::thread([&state] { state.receive(); });
    return true;
}

void LoopbackHttpServer::stop()
{
    State &state = *state_;
    if (state.stopSignal >= 0) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto written = ::write(state.stopSignal, &one, sizeof(one));
    }
    if (state.reception.joinable())
        state.reception.join();
    std::unique_lock guard(state.lock);
    state.changed.wait(guard, [&state] { return state.serving == 0; });
    if (state.listener >= 0)
        ::close(state.listener);
    state.listener = -1;
    state.stopped = true;
    state.changed.notify_all();
}

void LoopbackHttpServer::waitUntilStopped()
{
    std::unique_lock guard(state_->lock);
    state_->changed.wait(guard, [this] { return state_->stopped; });
}

int LoopbackHttpServer::placesTaken() const
{
    std::lock_guard guard(state_->lock);
    return state_->serving;
}

quint16 LoopbackHttpServer::port() const
{
    return static_cast<quint16>(state_->port > 0 ? state_->port : 0);
}

} // namespace loopback_http
