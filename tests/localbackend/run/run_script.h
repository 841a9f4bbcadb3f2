#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <optional>

// scripts/run.sh started as a user would, without its install and build steps
// (PARLIO_RUN_NO_BUILD=1, PARLIO_BUILD_DIR pointing at this build), and the processes it
// starts, found through /proc.
class RunScript {
public:
    RunScript() = default;
    ~RunScript();
    RunScript(const RunScript &) = delete;
    RunScript &operator=(const RunScript &) = delete;

    // Starts the script with this process's environment plus `environment` ("NAME=value";
    // "NAME=" removes NAME).
    bool start(const QStringList &environment);
    qint64 pid() const { return process_.processId(); }

    // The address of the local backend the script announced, once it did.
    std::optional<QString> waitForBackendUrl(int timeoutMs);
    // The script's child process running `program` (a file name), once there is one.
    std::optional<qint64> waitForChild(const QString &program, int timeoutMs) const;
    // The program a process runs (its executable's file name), empty when it is gone.
    static QString programOf(qint64 pid);
    static bool alive(qint64 pid);
    static bool waitGone(qint64 pid, int timeoutMs);

    // Waits for the script to end; its exit code, none when it had not ended in time.
    std::optional<int> waitFinished(int timeoutMs);
    // Everything the script and its programs wrote on standard error so far.
    QString errors();

private:
    QList<qint64> children() const;

    QProcess process_;
    QByteArray errors_;
};
