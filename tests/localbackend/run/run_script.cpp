/*
 * Runs the run script as a child QProcess and watches the processes it starts through /proc. start
 * builds the child's environment from this process's own plus the caller's entries. Standard error
 * piles up in errors_, which every errors() call extends, so waitForBackendUrl and waitFinished
 * see all output read so far. children() lists the script's direct children, and waitForChild and
 * waitGone poll it or /proc every 50 ms until their deadlines.
 */
#include "run_script.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QThread>

#include <csignal>

// An ended script needs nothing. Otherwise it gets SIGTERM and 15 s to pass it on, and only then
// SIGKILL, which it cannot catch.
RunScript::~RunScript()
{
    if (process_.state() == QProcess::NotRunning)
        return;
    // The script passes the signal on to Parlio and stops the backend once Parlio is gone.
    ::kill(pid_t(process_.processId()), SIGTERM);
    if (!process_.waitForFinished(15000)) {
        process_.kill();
        process_.waitForFinished(5000);
    }
}

bool RunScript::start(const QStringList &environment)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PARLIO_RUN_NO_BUILD"), QStringLiteral("1"));
    env.insert(QStringLiteral("PARLIO_BUILD_DIR"), QStringLiteral(PARLIO_BUILD_DIR));
    for (const QString &entry : environment) {
        const qsizetype equals = entry.indexOf(u'=');
        // An entry ending in '=', such as "PARLIO_BACKEND_URL=", removes the variable rather than
        // setting it empty.
        if (equals == entry.size() - 1)
            env.remove(entry.left(equals));
        else
            env.insert(entry.left(equals), entry.mid(equals + 1));
    }
    process_.setProcessEnvironment(env);
    process_.setProcessChannelMode(QProcess::SeparateChannels);
    process_.setStandardOutputFile(QProcess::nullDevice());
    process_.start(QStringLiteral(PARLIO_RUN_SCRIPT), {});
    return process_.waitForStarted(5000);
}

QString RunScript::errors()
{
    // Draining the pipe into errors_ makes each call return everything so far, not only what
    // arrived since the last call.
    errors_ += process_.readAllStandardError();
    return QString::fromUtf8(errors_);
}

std::optional<QString> RunScript::waitForBackendUrl(int timeoutMs)
{
    static const QRegularExpression announced(
        QStringLiteral("local backend on (http://127\\.0\\.0\\.1:[0-9]+)"));
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        const QRegularExpressionMatch match = announced.match(errors());
        if (match.hasMatch())
            return match.captured(1);
        // A script that ended without announcing never will, so this returns at once.
        if (process_.state() == QProcess::NotRunning)
            return std::nullopt;
        process_.waitForReadyRead(100);
    }
    return std::nullopt;
}

QList<qint64> RunScript::children() const
{
    QList<qint64> found;
    // Lists the main thread's children, separated by spaces; once the script is gone the file
    // cannot be opened and the list is empty.
    QFile file(QStringLiteral("/proc/%1/task/%1/children").arg(process_.processId()));
    if (!file.open(QIODevice::ReadOnly))
        return found;
    for (const QByteArray &pid : file.readAll().split(' ')) {
        if (const qint64 value = pid.trimmed().toLongLong(); value > 0)
            found.append(value);
    }
    return found;
}

QString RunScript::programOf(qint64 pid)
{
    return QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid))).fileName();
}

bool RunScript::alive(qint64 pid)
{
    // A process that ended but was not reaped yet counts as gone.
    QFile status(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    const QByteArray stat = status.readAll();
    // The command name in parentheses may itself hold spaces or ')', so the state letter is taken
    // two characters after the last ')'. 'Z' is a zombie.
    const qsizetype close = stat.lastIndexOf(')');
    return close > 0 && stat.size() > close + 2 && stat.at(close + 2) != 'Z';
}

bool RunScript::waitGone(qint64 pid, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (alive(pid)) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(50);
    }
    return true;
}

std::optional<qint64> RunScript::waitForChild(const QString &program, int timeoutMs) const
{
    QDeadlineTimer deadline(timeoutMs);
    // The children are checked at least once, even with a timeout of zero.
    do {
        for (const qint64 child : children()) {
            if (programOf(child) == program)
                return child;
        }
        QThread::msleep(50);
    } while (!deadline.hasExpired());
    return std::nullopt;
}

std::optional<int> RunScript::waitFinished(int timeoutMs)
{
    if (process_.state() != QProcess::NotRunning && !process_.waitForFinished(timeoutMs))
        return std::nullopt;
    errors();
    // A script ended by a signal reports -1 instead of an exit code.
    return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
}
