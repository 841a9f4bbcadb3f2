#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QStringList>

// The real `parlio` program run as a console check, in the test's temporary home.
namespace checks_test {

struct ProgramRun {
    bool finished = false;
    int exitCode = -1;
    QByteArray out;
    QByteArray err;

    // Standard output split into lines, without the line breaks.
    QStringList lines() const;
};

// Runs PARLIO_BINARY with `arguments` in the current environment plus `extra`, for at most
// `timeoutMs`; a run still going then is killed and reported unfinished.
ProgramRun runParlio(
    const QStringList &arguments, const QProcessEnvironment &extra = {}, int timeoutMs = 60000);

} // namespace checks_test
