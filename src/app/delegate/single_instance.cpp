#include "app/delegate/single_instance.h"

#include "app/app_log.h"
#include "platform/folders.h"

#include <QLocalSocket>

namespace {

const QByteArray showRequest = QByteArrayLiteral("show\n");
constexpr int answerWaitMs = 1000;

} // namespace

SingleInstance::SingleInstance(QObject *parent)
    : QObject(parent)
{
    connect(&server_, &QLocalServer::newConnection, this, &SingleInstance::readRequest);
}

QString SingleInstance::socketPath()
{
    const QString dir = platform::folders::privateTempDir();
    return dir.isEmpty() ? QString() : dir + QStringLiteral("/instance");
}

SingleInstance::Claim SingleInstance::claim()
{
    const QString path = socketPath();
    if (path.isEmpty())
        return Claim::unguarded;
    QLocalSocket other;
    other.connectToServer(path);
    if (other.waitForConnected(answerWaitMs)) {
        other.write(showRequest);
        other.waitForBytesWritten(answerWaitMs);
        other.disconnectFromServer();
        return Claim::another;
    }
    // Nobody answers: whatever socket file is there was left by a run that died.
    QLocalServer::removeServer(path);
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_.listen(path)) {
        qCWarning(appLog) << "Parlio : garde d'instance unique indisponible" << server_.errorString();
        return Claim::unguarded;
    }
    return Claim::first;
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
