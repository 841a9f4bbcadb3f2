/*
 * Runs the program named by PARLIO_BINARY as a child process, using the system environment plus
 * any given variables. It waits up to a timeout and kills a run that is still going, then captures
 * the exit code and both output streams.
 */
#include "parlio_process.h"

#include <QProcess>

namespace checks_test {

QStringList ProgramRun::lines() const
{
    QStringList all = QString::fromUtf8(out).split(QLatin1Char('\n'));
    // A trailing newline leaves one empty last piece; dropping it makes "[]\n" give exactly the
    // one line "[]".
    if (!all.isEmpty() && all.last().isEmpty())
        all.removeLast();
    return all;
}

ProgramRun runParlio(const QStringList &arguments, const QProcessEnvironment &extra, int timeoutMs)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString &key : extra.keys())
        environment.insert(key, extra.value(key));
    process.setProcessEnvironment(environment);
    process.start(QString::fromLocal8Bit(qgetenv("PARLIO_BINARY")), arguments);
    ProgramRun run;
    run.finished = process.waitForFinished(timeoutMs);
    if (!run.finished) {
        process.kill();
        process.waitForFinished(5000);
    }
    // A run that crashed or was killed reports -1, never QProcess's leftover exit code.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

} // namespace checks_test
