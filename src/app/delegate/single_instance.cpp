#include "app/delegate/single_instance.h"

#include "app/app_log.h"
#include "platform/folder_taken_up.h"
#include "platform/folders.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QLocalSocket>
#include <QSysInfo>
#include <QThread>

#include <cctype>
#include <cerrno>
#include <optional>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray showRequest = QByteArrayLiteral("show\n");
constexpr int answerWaitMs = 1000;
// How long a later start looks for the socket of the Parlio that holds the lock: it names its
// socket just after taking the lock, but a loaded machine may start it slowly.
constexpr int handOverMs = 10000;
constexpr int handOverStepMs = 50;
constexpr qsizetype longestSocketLine = 4096;

// The lock file in Parlio's state folder, one per machine: a home shared by several machines
// over the network shares its locks too.
QString lockPath()
{
    const QString state = platform::folders::stateDir();
    if (state.isEmpty())
        return {};
    QByteArray machine = QSysInfo::machineUniqueId();
    machine.removeIf([](char c) { return std::isalnum(static_cast<unsigned char>(c)) == 0; });
    return state + QStringLiteral("/instance")
        + (machine.isEmpty() ? QString() : QStringLiteral("-") + QString::fromLatin1(machine.left(32)));
}

// The lock file opened for reading and writing, created 0600; -1 unless it is a plain file of
// this user's.
int openLockFile(const QString &path)
{
    const int fd
        = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return -1;
    struct stat info { };
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::getuid()) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The socket the holder of the lock listens on, as it wrote it in the lock file: nothing until
// the line is written whole, an empty path when it has none.
std::optional<QString> namedSocket(int fd)
{
    QByteArray bytes(longestSocketLine, '\0');
    const ssize_t read = ::pread(fd, bytes.data(), static_cast<size_t>(bytes.size()), 0);
    if (read <= 0)
        return std::nullopt;
    bytes.truncate(read);
    const qsizetype end = bytes.indexOf('\n');
    if (end < 0)
        return std::nullopt;
    const QByteArray path = bytes.left(end);
    return path.startsWith('/') ? QFile::decodeName(path) : QString();
}

bool nameSocket(int fd, const QString &path)
{
    const QByteArray line = QFile::encodeName(path) + '\n';
    return ::pwrite(fd, line.constData(), static_cast<size_t>(line.size()), 0) == line.size();
}

// Whether the process at the other end of `socket` is this user's.
bool peerIsThisUser(const QLocalSocket &socket)
{
    ucred peer{};
    socklen_t size = sizeof peer;
    return ::getsockopt(static_cast<int>(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &size)
        == 0
        && peer.uid == ::getuid();
}

// Asks the Parlio listening at `path` to show its main window; false when no process of this
// user's answers there.
bool askToShow(const QString &path)
{
    QLocalSocket other;
    other.connectToServer(path);
    if (!other.waitForConnected(answerWaitMs))
        return false;
    if (!peerIsThisUser(other)) {
        other.abort();
        return false;
    }
    other.write(showRequest);
    other.waitForBytesWritten(answerWaitMs);
    other.disconnectFromServer();
    return true;
}

int takeLock(int fd)
{
    int locked = 0;
    do {
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    return locked;
}

} // namespace

SingleInstance::SingleInstance(QObject *parent)
    : QObject(parent)
{
    connect(&server_, &QLocalServer::newConnection, this, &SingleInstance::readRequest);
    // Told from whichever thread looked the folder up.
    connect(
        &platform::folders::TakenUp::shared(), &platform::folders::TakenUp::folderTakenUp, this,
        [this](platform::folders::TakenUp::Root root) {
            if (root == platform::folders::TakenUp::Root::State)
                lockAgain();
        },
        Qt::QueuedConnection);
}

SingleInstance::~SingleInstance()
{
    if (lock_ >= 0)
        ::close(lock_);
}

QString SingleInstance::socketPath()
{
    const QString dir = platform::folders::scratchDir();
    return dir.isEmpty() ? QString() : dir + QStringLiteral("/instance");
}

SingleInstance::Claim SingleInstance::claim()
{
    if (const QString path = lockPath(); !path.isEmpty())
        lock_ = openLockFile(path);
    if (lock_ >= 0) {
        if (takeLock(lock_) == 0) {
            // What an earlier run named there is nobody's now.
            ::ftruncate(lock_, 0);
            const QString socket = socketPath();
            // A Parlio of an earlier version guards with its socket alone.
            if (!socket.isEmpty() && askToShow(socket)) {
                ::close(std::exchange(lock_, -1));
                return Claim::another;
            }
            const bool listening = !socket.isEmpty() && listen(socket);
            if (!nameSocket(lock_, listening ? socket : QString()) || !listening)
                qCWarning(appLog).noquote()
                    << QStringLiteral("Parlio : une seconde ouverture ne pourra pas montrer cette fenêtre");
            running_ = true;
            return Claim::first;
        }
        if (errno == EWOULDBLOCK) {
            // Another Parlio of this user's runs.
            const QDeadlineTimer deadline(handOverMs);
            for (;;) {
                const std::optional<QString> socket = namedSocket(lock_);
                if (socket && !socket->isEmpty() && askToShow(*socket))
                    break;
                if ((socket && socket->isEmpty()) || deadline.hasExpired()) {
                    qCWarning(appLog).noquote() << QStringLiteral(
                        "Parlio est déjà ouvert, mais sa fenêtre n'a pas pu lui être demandée");
                    break;
                }
                QThread::msleep(handOverStepMs);
            }
            ::close(std::exchange(lock_, -1));
            return Claim::another;
        }
        // A file system that takes no locks: the socket alone tells.
        ::close(std::exchange(lock_, -1));
    }
    const QString path = socketPath();
    if (path.isEmpty()) {
        qCWarning(appLog).noquote() << QStringLiteral(
            "Parlio : garde d'instance unique indisponible, aucun dossier privé");
        running_ = true;
        return Claim::unguarded;
    }
    if (askToShow(path))
        return Claim::another;
    running_ = true;
    return listen(path) ? Claim::first : Claim::unguarded;
}

// The state folder was deleted, and the lock file with it, while this process runs as the one
// instance: a later start would find no lock to stop it. The folder taken up in its stead
// gets the lock file again, held by this process and naming its socket, as at the start.
void SingleInstance::lockAgain()
{
    if (!running_)
        return;
    const QString path = lockPath();
    const int fd = path.isEmpty() ? -1 : openLockFile(path);
    if (fd < 0)
        return;
    if (takeLock(fd) != 0) {
        const bool held = errno == EWOULDBLOCK;
        ::close(fd);
        if (held)
            qCWarning(appLog).noquote() << QStringLiteral(
                "Parlio : dossier d'état refait, mais son verrou d'instance unique est déjà pris : %1")
                                               .arg(platform::folders::knownPath(path));
        return;
    }
    ::ftruncate(fd, 0);
    nameSocket(fd, server_.isListening() ? server_.fullServerName() : QString());
    if (lock_ >= 0)
        ::close(lock_);
    lock_ = fd;
}

bool SingleInstance::listen(const QString &path)
{
    // Nobody answers: whatever socket file is there was left by a run that died.
    QLocalServer::removeServer(path);
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_.listen(path)) {
        qCWarning(appLog) << "Parlio : garde d'instance unique indisponible" << server_.errorString();
        return false;
    }
    return true;
}

void SingleInstance::readRequest()
{
    while (QLocalSocket *socket = server_.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        const auto read = [this, socket] {
            // Only the whole request counts; anything else on the socket is dropped.
            if (socket->bytesAvailable() < showRequest.size())
                return;
            if (socket->read(showRequest.size()) == showRequest)
                Q_EMIT showRequested();
            socket->disconnectFromServer();
        };
        connect(socket, &QLocalSocket::readyRead, this, read);
        read();
    }
}
