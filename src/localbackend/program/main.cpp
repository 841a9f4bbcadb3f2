// parlio-local-backend: the backend of a machine with no hosted one, on 127.0.0.1.
//
//   parlio-local-backend [--data DIR] [--model FILE] [--port N] [--port-file FILE] [--parent PID]
//   parlio-local-backend --help
//
// DIR defaults to the "backend-local" folder of Parlio's data folder; FILE to the environment
// variable PARLIO_LOCAL_MODEL (a whisper.cpp "ggml-*.bin" file), else to the on-device model
// that Parlio downloaded and verified, looked for again at each transcription until it is
// there (Parlio may download it while the backend runs). Once it serves, the port is
// written to --port-file (and to standard output). SIGINT or SIGTERM stops it, and so does the
// end of the process --parent names, which must be the one that started it (scripts/run.sh),
// so that no backend outlives a launcher that was killed outright. The options are read
// before anything else: --help prints the usage (exit 0), and an unknown option or one
// without its value prints it to standard error (exit 2), in both cases having made nothing.
#include "audio/local/model_files.h"
#include "localbackend/local_backend.h"
#include "localbackend/program/options.h"
#include "platform/folders.h"
#include "platform/private_file.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>
#include <thread>
#include <variant>

#include <sys/prctl.h>
#include <unistd.h>

namespace {

// With a parent: the parent's end sends SIGTERM, which stops the backend like any other.
// Asked before the parent is compared, so that a parent that ended just before is noticed.
bool followParent(std::optional<qint64> parent)
{
    if (!parent)
        return true;
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    return qint64(getppid()) == *parent;
}

} // namespace

int main(int argc, char **argv)
{
    // Blocked before any thread starts, so that only the waiting thread below receives them.
    sigset_t stopping;
    sigemptyset(&stopping);
    sigaddset(&stopping, SIGINT);
    sigaddset(&stopping, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopping, nullptr);

    const localbackend_program::Asked asked = localbackend_program::readArguments(argc, argv);
    if (std::holds_alternative<localbackend_program::ShowHelp>(asked)) {
        std::fputs(qPrintable(localbackend_program::usage()), stdout);
        return 0;
    }
    if (const auto *refused = std::get_if<localbackend_program::Refused>(&asked)) {
        std::fprintf(stderr, "parlio-local-backend: %s\n\n%s", qPrintable(refused->reason),
            qPrintable(localbackend_program::usage()));
        return 2;
    }
    const auto &given = std::get<localbackend_program::ServeOptions>(asked);

    if (!followParent(given.parent)) {
        std::fprintf(stderr, "parlio-local-backend: the process that started it is gone\n");
        return 1;
    }

    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Parlio"));

    localbackend::LocalBackend::Options options;
    options.dataDir = given.dataDir;
    if (options.dataDir.isEmpty()) {
        // A refused support folder (a link…) gives no data folder, which start() refuses.
        const QString support = platform::folders::supportDir();
        if (!support.isEmpty())
            options.dataDir = support + QStringLiteral("/backend-local");
    }
    options.modelFile = given.modelFile;
    if (options.modelFile.isEmpty())
        options.modelFile = qEnvironmentVariable("PARLIO_LOCAL_MODEL");
    if (options.modelFile.isEmpty()) {
        // The on-device model Parlio downloaded and verified, also once it arrives later.
        options.findModel = [variant = audio::local::model_files::variant()] {
            return audio::local::model_files::installedFile(variant).value_or(QString());
        };
    }
    options.port = given.port;

    localbackend::LocalBackend backend(options);
    if (!backend.start()) {
        std::fprintf(stderr, "parlio-local-backend: cannot serve on 127.0.0.1\n");
        return 1;
    }
    const QByteArray port = QByteArray::number(backend.port());
    if (!given.portFile.isEmpty())
        platform::writePrivateFile(given.portFile, port + '\n');
    std::printf("%s\n", port.constData());
    std::fflush(stdout);

    std::thread waiter([&backend, &stopping] {
        int signal = 0;
        sigwait(&stopping, &signal);
        backend.stop();
    });
    backend.waitUntilStopped();
    waiter.join();
    return 0;
}
