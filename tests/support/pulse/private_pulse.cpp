#include "support/pulse/private_pulse.h"

#include <QFile>
#include <QProcess>

namespace test_support {

namespace {

QString script(const char *name) { return QStringLiteral(PARLIO_PULSE_SCRIPTS) + u'/' + QLatin1String(name); }

} // namespace

PrivatePulse::PrivatePulse(const QStringList &extraModules)
    : folder_(QStringLiteral("/tmp/parlio-pulse-XXXXXX")) // short: the socket path has a size limit
{
    hadServer_ = qEnvironmentVariableIsSet("PULSE_SERVER");
    previousServer_ = qgetenv("PULSE_SERVER");
    QProcess start;
    start.start(script("start-pulse.sh"), QStringList{folder_.path()} + extraModules);
    if (!start.waitForFinished(20000) || start.exitStatus() != QProcess::NormalExit || start.exitCode() != 0) {
        error_ = QString::fromLocal8Bit(start.readAllStandardError() + start.readAllStandardOutput());
        return;
    }
    const QString exports = QString::fromLocal8Bit(start.readAllStandardOutput());
    for (const QString &line : exports.split(u'\n')) {
        if (line.startsWith(QLatin1String("export PULSE_SERVER=")))
            server_ = line.section(u'=', 1);
    }
    if (server_.isEmpty()) {
        error_ = QStringLiteral("start-pulse.sh printed no server: ") + exports;
        return;
    }
    qputenv("PULSE_SERVER", server_.toLocal8Bit());
}

PrivatePulse::~PrivatePulse()
{
    QProcess::execute(script("stop-pulse.sh"), {folder_.path()});
    if (hadServer_)
        qputenv("PULSE_SERVER", previousServer_);
    else
        qunsetenv("PULSE_SERVER");
}

QString PrivatePulse::logText() const
{
    QFile log(folder_.filePath(QStringLiteral("pulse.log")));
    return log.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(log.readAll()) : QString();
}

QString PrivatePulse::pactl(const QStringList &arguments) const
{
    QProcess process;
    process.start(QStringLiteral("pactl"), arguments);
    if (!process.waitForFinished(10000) || process.exitCode() != 0)
        return {};
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

} // namespace test_support
