/*
 * Starts the program under test with every display variable stripped, and sets up the display
 * situations it is run against: a free X display number, an X server that admits only holders of a
 * random cookie, a stray authority entry, and a check for Qt's Wayland plugin. authorityEntry
 * builds one authority record and serves both the guarded server's cookie file and the stranger's
 * bytes. displayTaken probes the display's socket file, its abstract socket and the TCP tables. No
 * state is shared between calls, and any order works.
 */
#include "display_starts.h"

#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>

namespace display_starts {

namespace {

// One entry of an authority file: a cookie for every address and display (the "wild"
// family, no display number), which a client sends to any server and a server started with
// the file takes.
QByteArray authorityEntry(const QByteArray &cookie)
{
    // Prefixes a field with its length in two bytes, high byte first: "MIT-MAGIC-COOKIE-1" has 18
    // bytes, so 0x00 0x12 goes before it.
    const auto counted = [](const QByteArray &field) -> QByteArray {
        const auto size = quint16(field.size());
        QByteArray bytes;
        bytes.append(char(size >> 8)).append(char(size & 0xff)).append(field);
        return bytes;
    };
    QByteArray entry("\xff\xff", 2); // the wild family
    // Empty address and empty display number, then the protocol name and the cookie, each with its
    // own length prefix.
    entry.append(counted({})).append(counted({})).append(counted(QByteArrayLiteral("MIT-MAGIC-COOKIE-1")));
    return entry.append(counted(cookie));
}

QByteArray randomCookie()
{
    // 16 bytes, each drawn from 0 to 255.
    QByteArray cookie(16, '\0');
    for (char &byte : cookie)
        byte = char(QRandomGenerator::global()->bounded(256));
    return cookie;
}

// Whether anything listens for X clients of display `number`: its socket in /tmp/.X11-unix,
// the abstract socket of the same name, or its TCP port.
bool displayTaken(int number)
{
    const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(number);
    if (QFile::exists(socket))
        return true;
    QFile unixSockets(QStringLiteral("/proc/net/unix"));
    // An abstract socket is listed in /proc/net/unix as its name after "@", at the end of a line.
    if (unixSockets.open(QIODevice::ReadOnly)
        && unixSockets.readAll().contains(QByteArray("@" + socket.toLatin1() + "\n")))
        return true;
    // The TCP tables give ports in upper-case hex: display 987 listens on 6987, written "1B4B", so
    // ":1B4B " is searched for.
    const QByteArray port = QByteArray::number(6000 + number, 16).toUpper().rightJustified(4, '0');
    for (const char *table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        QFile tcp(QString::fromLatin1(table));
        if (tcp.open(QIODevice::ReadOnly) && tcp.readAll().contains(QByteArray(":" + port + " ")))
            return true;
    }
    return false;
}

} // namespace

Finished runWithout(const QStringList &arguments, const Variables &set, int timeoutMs)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"})
        environment.remove(QString::fromLatin1(name));
    for (const auto &[name, value] : set)
        environment.insert(name, value);
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(qEnvironmentVariable("PARLIO_BINARY"), arguments);
    // On timeout the program is killed and reaped before QProcess is destroyed, and the default
    // Finished (code -1, no output) is returned.
    if (!program.waitForFinished(timeoutMs)) {
        program.kill();
        program.waitForFinished();
        return {};
    }
    return {program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1,
        QString::fromUtf8(program.readAllStandardOutput()),
        QString::fromUtf8(program.readAllStandardError())};
}

QString displayWithoutServer()
{
    // Takes the first number from 987 upward with no socket or port in use, so ":988" when 987 is
    // busy; the answer holds only at the moment of the check.
    int number = 987;
    while (displayTaken(number))
        ++number;
    return QStringLiteral(":%1").arg(number);
}

std::unique_ptr<test_x11::PrivateXServer> guardedXServer(const QString &folder)
{
    const QString cookieFile = folder + QStringLiteral("/serveur.xauth");
    QFile file(cookieFile);
    // Returns nullptr when the file cannot be opened or nothing is written; the server starts only
    // after the cookie is on disk and the file is closed.
    if (!file.open(QIODevice::WriteOnly) || file.write(authorityEntry(randomCookie())) <= 0)
        return nullptr;
    file.close();
    return std::make_unique<test_x11::PrivateXServer>(QStringList{QStringLiteral("-auth"), cookieFile});
}

QByteArray strangersAuthority()
{
    // A fresh random cookie, drawn apart from any guarded server's, which that server therefore
    // refuses.
    return authorityEntry(randomCookie());
}

bool waylandPluginInstalled()
{
    const QDir platforms(QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms"));
    return !platforms.entryList({QStringLiteral("libqwayland*")}, QDir::Files).isEmpty();
}

} // namespace display_starts
