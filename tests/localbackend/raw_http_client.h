#pragma once

#include <QByteArray>

#include <atomic>
#include <chrono>
#include <thread>

// A client that writes whatever bytes a test chooses to a port of 127.0.0.1, as a hostile or
// clumsy local process would, and reads what comes back.
class RawHttpClient {
public:
    explicit RawHttpClient(quint16 port);
    ~RawHttpClient();
    RawHttpClient(const RawHttpClient &) = delete;
    RawHttpClient &operator=(const RawHttpClient &) = delete;

    bool connected() const { return socket_ >= 0; }
    int socket() const { return socket_; }
    // Writes all of `bytes`; false once the server has closed or reset the connection.
    bool send(const QByteArray &bytes);
    // Writes `total` bytes made of `piece` repeated, stopping at the first failure; the number
    // of bytes the server took.
    qint64 sendRepeated(const QByteArray &piece, qint64 total);
    // What the server sends until it closes the connection or `wait` runs out.
    QByteArray readAnswer(std::chrono::milliseconds wait);
    // True when the server closed the connection (read end seen) within `wait`.
    bool closedWithin(std::chrono::milliseconds wait);
    void close();

private:
    int socket_ = -1;
};

// The status of an HTTP answer's first line; 0 when there is none.
int statusOf(const QByteArray &answer);
// The body after the head.
QByteArray bodyOf(const QByteArray &answer);

// Local processes that crowd a server: `size` connections that each send `opening` and
// nothing more, each re-opened (and `opening` sent again) as soon as the server closes it,
// from a thread of their own until destroyed.
class SlowCrowd {
public:
    SlowCrowd(quint16 port, int size, QByteArray opening);
    ~SlowCrowd();
    SlowCrowd(const SlowCrowd &) = delete;
    SlowCrowd &operator=(const SlowCrowd &) = delete;

    // How many connections the server has closed so far (each was re-opened).
    int closedByServer() const { return closed_; }

private:
    void run(quint16 port, int size, const QByteArray &opening);
    std::atomic<bool> stop_{false};
    std::atomic<int> closed_{0};
    std::thread thread_;
};
