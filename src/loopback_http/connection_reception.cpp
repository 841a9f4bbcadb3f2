#include "loopback_http/connection_reception.h"

#include "loopback_http/answer_writer.h"
#include "loopback_http/loopback_peer.h"

#include <algorithm>
#include <cerrno>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace loopback_http {

namespace {

using ReceptionClock = std::chrono::steady_clock;

constexpr std::size_t receptionReadSize = 64 * 1024;
// An answer given here must be taken within this time. What the client still sends after it
// is then read and dropped for a while (up to a bound), so that the answer is not lost to a
// reset when the client was cut off in the middle of its body.
constexpr auto receptionAnswerTime = std::chrono::seconds(2);
constexpr auto receptionDrainTime = std::chrono::milliseconds(500);
constexpr std::size_t receptionDrainBytes = std::size_t{4} * 1024 * 1024;
// Connections taken in one turn, so that the heads already waiting are read in between.
constexpr int receptionAcceptBurst = 256;
// Out of descriptors with nothing to drop: how long new connections are left in the queue.
constexpr auto receptionNoDescriptorPause = std::chrono::milliseconds(10);

enum class ReceptionStage { Head, OwnBody, Answering, Draining };

bool stillArriving(ReceptionStage stage)
{
    return stage == ReceptionStage::Head || stage == ReceptionStage::OwnBody;
}

// A connection the reception holds.
struct ReceptionVisitor {
    ReceptionVisitor(int socket, ReceptionClock::time_point accepted, const ReadLimits &limits)
        : socket(socket)
        , accepted(accepted)
        , head(limits)
    {
    }
    int socket;
    ReceptionClock::time_point accepted;
    ReceptionClock::time_point until; // the end of the current stage
    ReceptionStage stage = ReceptionStage::Head;
    ConnectionEnds ends;
    HeadAssembler head;
    ArrivedRequest arrived;
    std::size_t bodyHave = 0;
    QByteArray out;
    qsizetype sent = 0;
    std::size_t drained = 0;
};

ConnectionEnds connectionEndsOf(int socket)
{
    ConnectionEnds ends;
    sockaddr_in address{};
    socklen_t length = sizeof(address);
    if (::getpeername(socket, reinterpret_cast<sockaddr *>(&address), &length) == 0
        && address.sin_family == AF_INET) {
        ends.peerAddress = address.sin_addr.s_addr;
        ends.peerPort = ntohs(address.sin_port);
    }
    length = sizeof(address);
    if (::getsockname(socket, reinterpret_cast<sockaddr *>(&address), &length) == 0
        && address.sin_family == AF_INET) {
        ends.localAddress = address.sin_addr.s_addr;
        ends.localPort = ntohs(address.sin_port);
    }
    return ends;
}

std::string peerAddressOf(int socket)
{
    sockaddr_storage address{};
    socklen_t length = sizeof(address);
    if (::getpeername(socket, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        return {};
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET)
        ::inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in &>(address).sin_addr, text, sizeof(text));
    else if (address.ss_family == AF_INET6)
        ::inet_ntop(AF_INET6, &reinterpret_cast<sockaddr_in6 &>(address).sin6_addr, text, sizeof(text));
    return text;
}

// A short answer to a connection about to be closed: what fits in its send buffer now.
void sendWithoutWaiting(int socket, const QByteArray &bytes)
{
    [[maybe_unused]] const ssize_t sent
        = ::send(socket, bytes.constData(), std::size_t(bytes.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
}

QByteArray receptionBytes(const HttpRequest &request, const HttpAnswer &answer)
{
    const AnswerBytes bytes = answerBytes(request, answer);
    return bytes.head + bytes.body;
}

const QByteArray &busyAnswer()
{
    static const QByteArray bytes = receptionBytes({}, refusalAnswer(503, QByteArrayLiteral("busy")));
    return bytes;
}

} // namespace

struct ConnectionReception::Loop {
    const Settings &settings;
    int poller = -1;
    std::unordered_map<int, std::unique_ptr<ReceptionVisitor>> held;
    int waiting = 0; // connections whose request is still arriving
    int closing = 0; // connections being answered here
    std::optional<ReceptionClock::time_point> listenerBack;
    std::vector<char> scratch = std::vector<char>(receptionReadSize);

    explicit Loop(const Settings &given)
        : settings(given)
    {
    }

    ~Loop()
    {
        for (const auto &[socket, visitor] : held)
            ::close(socket);
        if (poller >= 0)
            ::close(poller);
    }

    void watch(int socket, std::uint32_t events, int operation) const
    {
        epoll_event event{};
        event.events = events;
        event.data.fd = socket;
        ::epoll_ctl(poller, operation, socket, &event);
    }

    int &countOf(ReceptionStage stage) { return stillArriving(stage) ? waiting : closing; }

    void setStage(ReceptionVisitor &visitor, ReceptionStage stage)
    {
        --countOf(visitor.stage);
        visitor.stage = stage;
        ++countOf(stage);
    }

    // Forgets a connection; `close` false when a serving thread has taken it.
    void forget(ReceptionVisitor &visitor, bool close = true)
    {
        const int socket = visitor.socket;
        --countOf(visitor.stage);
        if (close)
            ::close(socket);
        held.erase(socket);
    }

    void answer(ReceptionVisitor &visitor, const QByteArray &bytes)
    {
        if (closing >= settings.maxWaiting) {
            sendWithoutWaiting(visitor.socket, bytes);
            return forget(visitor);
        }
        setStage(visitor, ReceptionStage::Answering);
        visitor.out = bytes;
        visitor.sent = 0;
        visitor.until = ReceptionClock::now() + receptionAnswerTime;
        watch(visitor.socket, EPOLLOUT, EPOLL_CTL_MOD);
        write(visitor);
    }

    void refuse(ReceptionVisitor &visitor, const Refusal &refusal)
    {
        if (refusal.status == 0)
            return forget(visitor);
        answer(
            visitor, receptionBytes(visitor.arrived.request, refusalAnswer(refusal.status, refusal.reason)));
    }

    void write(ReceptionVisitor &visitor)
    {
        while (visitor.sent < visitor.out.size()) {
            const ssize_t sent = ::send(visitor.socket, visitor.out.constData() + visitor.sent,
                std::size_t(visitor.out.size() - visitor.sent), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (sent < 0 && errno == EINTR)
                continue;
            if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                return;
            if (sent <= 0)
                return forget(visitor);
            visitor.sent += sent;
        }
        ::shutdown(visitor.socket, SHUT_WR);
        visitor.out.clear();
        setStage(visitor, ReceptionStage::Draining);
        visitor.until = ReceptionClock::now() + receptionDrainTime;
        watch(visitor.socket, EPOLLIN, EPOLL_CTL_MOD);
    }

    void drain(ReceptionVisitor &visitor)
    {
        const ssize_t got = ::recv(visitor.socket, scratch.data(), scratch.size(), MSG_DONTWAIT);
        if (got < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        if (got <= 0)
            return forget(visitor);
        visitor.drained += std::size_t(got);
        if (visitor.drained > receptionDrainBytes)
            forget(visitor);
    }

    void handOver(ReceptionVisitor &visitor)
    {
        watch(visitor.socket, 0, EPOLL_CTL_DEL);
        visitor.arrived.socket = visitor.socket;
        if (settings.handOver(visitor.arrived))
            return forget(visitor, false);
        watch(visitor.socket, EPOLLIN, EPOLL_CTL_ADD);
        answer(visitor, busyAnswer());
    }

    // The head is whole: the application's plan says what becomes of the request.
    void headArrived(ReceptionVisitor &visitor, RequestHead head)
    {
        ArrivedRequest &arrived = visitor.arrived;
        arrived.request = std::move(head.request);
        arrived.request.ends = visitor.ends;
        arrived.rest = std::move(head.rest);
        visitor.head = HeadAssembler(settings.limits);
        arrived.plan = settings.plan ? settings.plan(arrived.request)
                                     : RequestPlan::upload(settings.limits.body, false);
        if (arrived.plan.answer)
            return answer(visitor, receptionBytes(arrived.request, *arrived.plan.answer));
        arrived.bodyLimit = std::min(arrived.plan.bodyLimit, settings.limits.body);
        if (!arrived.plan.sharedBody)
            arrived.bodyLimit = std::min(arrived.bodyLimit, settings.ownBodyBytes);
        ReadLimits bounds = settings.limits;
        bounds.body = arrived.bodyLimit;
        auto framing = bodyFraming(arrived.request, bounds);
        if (const auto *refused = std::get_if<Refusal>(&framing))
            return refuse(visitor, *refused);
        arrived.framing = std::get<BodyFraming>(framing);
        if (arrived.plan.sharedBody || arrived.framing.kind != BodyFraming::Kind::Length)
            return handOver(visitor);
        // A small body of the request's own arrives here like its head, within the same time.
        const std::size_t length = arrived.framing.length;
        arrived.request.body.resize(qsizetype(length));
        visitor.bodyHave = std::min(length, arrived.rest.size());
        std::copy_n(arrived.rest.data(), visitor.bodyHave, arrived.request.body.data());
        arrived.rest.clear();
        arrived.bodyRead = true;
        if (visitor.bodyHave == length)
            return handOver(visitor);
        if (arrived.request.header("expect").toLower() == "100-continue")
            sendWithoutWaiting(visitor.socket, QByteArrayLiteral("HTTP/1.1 100 Continue\r\n\r\n"));
        setStage(visitor, ReceptionStage::OwnBody);
    }

    // Reads what has come for a connection whose request is arriving, and moves it on once its
    // request is whole; false when nothing more had come.
    bool read(ReceptionVisitor &visitor)
    {
        // A head is read into the scratch buffer and only what came is kept, so that a waiting
        // connection holds no more memory than it has sent.
        const bool head = visitor.stage == ReceptionStage::Head;
        char *into = head ? scratch.data() : visitor.arrived.request.body.data() + visitor.bodyHave;
        const std::size_t room
            = head ? visitor.head.room() : visitor.arrived.framing.length - visitor.bodyHave;
        ssize_t got = -1;
        do {
            got = ::recv(visitor.socket, into, std::min(room, scratch.size()), MSG_DONTWAIT);
        } while (got < 0 && errno == EINTR);
        if (head && got > 0)
            visitor.head.buffer().append(scratch.data(), std::size_t(got));
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return false;
        if (got <= 0) {
            // The client closed or broke its connection before its request was whole.
            forget(visitor);
            return false;
        }
        if (!head) {
            visitor.bodyHave += std::size_t(got);
            if (visitor.bodyHave == visitor.arrived.framing.length)
                handOver(visitor);
            return true;
        }
        auto scanned = visitor.head.scan();
        if (auto *whole = std::get_if<RequestHead>(&scanned))
            headArrived(visitor, std::move(*whole));
        else if (const auto *refused = std::get_if<Refusal>(&scanned))
            refuse(visitor, *refused);
        return true;
    }

    void progress(int socket)
    {
        const auto found = held.find(socket);
        if (found == held.end())
            return;
        ReceptionVisitor &visitor = *found->second;
        switch (visitor.stage) {
        case ReceptionStage::Head:
        case ReceptionStage::OwnBody:
            read(visitor);
            break;
        case ReceptionStage::Answering:
            write(visitor);
            break;
        case ReceptionStage::Draining:
            drain(visitor);
            break;
        }
    }

    ReceptionVisitor *visitorOf(int socket) const
    {
        const auto found = held.find(socket);
        return found == held.end() ? nullptr : found->second.get();
    }

    // Makes room among the waiting connections: the one that has waited longest goes, unless
    // a last read finds its request whole. False when none waits.
    bool dropOldestWaiting()
    {
        const ReceptionVisitor *oldest = nullptr;
        for (const auto &[socket, visitor] : held) {
            if (stillArriving(visitor->stage) && (!oldest || visitor->accepted < oldest->accepted))
                oldest = visitor.get();
        }
        if (!oldest)
            return false;
        const int socket = oldest->socket;
        ReceptionVisitor *visitor = visitorOf(socket);
        while (visitor && stillArriving(visitor->stage) && read(*visitor))
            visitor = visitorOf(socket);
        if (visitor && stillArriving(visitor->stage)) {
            sendWithoutWaiting(socket, busyAnswer());
            forget(*visitor);
        }
        return true;
    }

    void welcome(int socket)
    {
        if (!isLoopbackPeer(peerAddressOf(socket))) {
            // The socket is bound to 127.0.0.1, so no other peer should ever get here; the check
            // stays so that a change of the bind address cannot open the server to the network.
            sendWithoutWaiting(
                socket, receptionBytes({}, refusalAnswer(403, QByteArrayLiteral("loopback only"))));
            ::close(socket);
            return;
        }
        while (waiting >= settings.maxWaiting && dropOldestWaiting()) { }
        const auto now = ReceptionClock::now();
        auto visitor = std::make_unique<ReceptionVisitor>(socket, now, settings.limits);
        visitor->until = now + settings.headDeadline;
        visitor->ends = connectionEndsOf(socket);
        ReceptionVisitor &added = *visitor;
        held.emplace(socket, std::move(visitor));
        ++waiting;
        watch(socket, EPOLLIN, EPOLL_CTL_ADD);
        // A client writes its request as soon as it is connected: it is often there already.
        read(added);
    }

    void acceptArrivals()
    {
        for (int taken = 0; taken < receptionAcceptBurst; ++taken) {
            const int socket = ::accept4(settings.listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (socket >= 0) {
                welcome(socket);
                continue;
            }
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                // Out of descriptors: a waiting connection gives its own back, or new ones are
                // left in the queue for a moment rather than spun on.
                if (dropOldestWaiting())
                    continue;
                listenerBack = ReceptionClock::now() + receptionNoDescriptorPause;
                watch(settings.listener, 0, EPOLL_CTL_MOD);
            }
            return;
        }
    }

    // Connections past their stage's end: a request still arriving is answered 408, an answer
    // not taken or a drain that lasts is closed.
    void expire()
    {
        const auto now = ReceptionClock::now();
        std::vector<int> late;
        for (const auto &[socket, visitor] : held) {
            if (visitor->until <= now)
                late.push_back(socket);
        }
        for (const int socket : late) {
            ReceptionVisitor *visitor = visitorOf(socket);
            if (!visitor)
                continue;
            if (stillArriving(visitor->stage))
                refuse(*visitor, {408, QByteArrayLiteral("request not received")});
            else
                forget(*visitor);
        }
        if (listenerBack && *listenerBack <= now) {
            listenerBack.reset();
            watch(settings.listener, EPOLLIN, EPOLL_CTL_MOD);
        }
    }

    int millisecondsToNextEnd() const
    {
        std::optional<ReceptionClock::time_point> next = listenerBack;
        for (const auto &[socket, visitor] : held) {
            if (!next || visitor->until < *next)
                next = visitor->until;
        }
        if (!next)
            return -1;
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(*next - ReceptionClock::now());
        return int(std::clamp<long long>(left.count(), 0, 60'000));
    }

    void run()
    {
        poller = ::epoll_create1(EPOLL_CLOEXEC);
        if (poller < 0)
            return;
        watch(settings.listener, EPOLLIN, EPOLL_CTL_ADD);
        watch(settings.stopSignal, EPOLLIN, EPOLL_CTL_ADD);
        std::vector<epoll_event> events(256);
        while (true) {
            const int ready
                = ::epoll_wait(poller, events.data(), int(events.size()), millisecondsToNextEnd());
            if (ready < 0 && errno != EINTR)
                return;
            bool arrivals = false;
            for (int i = 0; i < ready; ++i) {
                const int socket = events[std::size_t(i)].data.fd;
                if (socket == settings.stopSignal)
                    return;
                if (socket == settings.listener)
                    arrivals = true;
                else
                    progress(socket);
            }
            expire();
            // After the reads above, so that a connection whose request has come is served
            // before a newcomer could take its place.
            if (arrivals)
                acceptArrivals();
        }
    }
};

ConnectionReception::ConnectionReception(Settings settings)
    : settings_(std::move(settings))
{
}

ConnectionReception::~ConnectionReception() = default;

void ConnectionReception::run()
{
    Loop loop(settings_);
    loop.run();
}

} // namespace loopback_http
