#include "support/x11/private_x_server.h"

#include <QDeadlineTimer>

namespace test_x11 {

PrivateXServer::PrivateXServer(const QStringList &arguments)
{
    // -displayfd 1: the server writes its display number on its standard output once it
    // listens.
    server_.start(QStringLiteral("Xvfb"),
        QStringList{QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-noreset"),
            QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-screen"),
            QStringLiteral("0"), QStringLiteral("1600x1200x24")}
            + arguments);
    if (!server_.waitForStarted(5000)) {
        said_ = server_.errorString();
        return;
    }
    // A loaded machine may take several seconds to start a server: it is given a minute,
    // unless it ends first.
    QByteArray number;
    const QDeadlineTimer limit(60000);
    while (!number.contains('\n') && server_.state() == QProcess::Running && !limit.hasExpired()) {
        server_.waitForReadyRead(100);
        number += server_.readAllStandardOutput();
    }
    if (number.contains('\n') && !number.trimmed().isEmpty())
        display_ = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
    else
        said_ = QString::fromLocal8Bit(server_.readAllStandardError());
}

PrivateXServer::~PrivateXServer()
{
    kill();
}

void PrivateXServer::kill()
{
    if (server_.state() == QProcess::NotRunning)
        return;
    server_.kill();
    server_.waitForFinished(5000);
}

} // namespace test_x11
