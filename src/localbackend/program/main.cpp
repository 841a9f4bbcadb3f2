// parlio-local-backend: the backend of a machine with no hosted one, on 127.0.0.1.
//
//   parlio-local-backend [--data DIR] [--model FILE] [--port N] [--port-file FILE] [--parent PID]
//
// DIR defaults to the "backend-local" folder of Parlio's data folder; FILE to the environment
// variable PARLIO_LOCAL_MODEL (a whisper.cpp "ggml-*.bin" file), else to the on-device model
// that Parlio downloaded and verified, looked for again at each transcription until it is
// there (Parlio may download it while the backend runs). Once it serves, the port is
// written to --port-file (and to standard output). SIGINT or SIGTERM stops it, and so does the
// end of the process --parent names, which must be the one that started it (scripts/run.sh),
// so that no backend outlives a launcher that was killed outright.
#include "audio/local/model_files.h"
#include "localbackend/local_backend.h"
#include "platform/folders.h"
#include "platform/private_file.h"

#include <QCoreApplication>
#include <QStringList>

#include <csignal>
#include <cstdio>
#include <string>
#include <string_view>
#include <thread>

#include <sys/prctl.h>
#include <unistd.h>

namespace {

// With --parent PID: the parent's end sends SIGTERM, which stops the backend like any other.
// Asked before the parent is compared, so that a parent that ended just before is noticed.
bool followParent(int argc, char **argv)
{
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::string_view(argv[i]) == "--parent") {
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            return std::to_string(getppid()) == argv[i + 1];
        }
    }
    return true;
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

    if (!followParent(argc, argv)) {
        std::fprintf(stderr, "parlio-local-backend: the process that started it is gone\n");
        return 1;
    }

    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Parlio"));
    const QStringList args = QCoreApplication::arguments();
    const auto option = [&args](const QString &name) {
        const qsizetype at = args.indexOf(name);
        return at >= 0 && at + 1 < args.size() ? args.at(at + 1) : QString();
    };

    localbackend::LocalBackend::Options options;
    options.dataDir = option(QStringLiteral("--data"));
    if (options.dataDir.isEmpty()) {
        // A refused support folder (a link…) gives no data folder, which start() refuses.
        const QString support = platform::folders::supportDir();
        if (!support.isEmpty())
            options.dataDir = support + QStringLiteral("/backend-local");
    }
    options.modelFile = option(QStringLiteral("--model"));
    if (options.modelFile.isEmpty())
        options.modelFile = qEnvironmentVariable("PARLIO_LOCAL_MODEL");
    if (options.modelFile.isEmpty()) {
        // The on-device model Parlio downloaded and verified, also once it arrives later.
        options.findModel = [variant = audio::local::model_files::variant()] {
            return audio::local::model_files::installedFile(variant).value_or(QString());
        };
    }
    options.port = quint16(option(QStringLiteral("--port")).toUInt());

    localbackend::LocalBackend backend(options);
    if (!backend.start()) {
        std::fprintf(stderr, "parlio-local-backend: cannot serve on 127.0.0.1\n");
        return 1;
    }
    const QByteArray port = QByteArray::number(backend.port());
    if (const QString portFile = option(QStringLiteral("--port-file")); !portFile.isEmpty())
        platform::writePrivateFile(portFile, port + '\n');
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
