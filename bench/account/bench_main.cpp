// Runs the account benchmarks with HOME and XDG_* pointed at a private temporary folder, so
// no benchmark reads or writes a real user's files.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

int main(int argc, char **argv)
{
    QTemporaryDir home;
    const std::pair<const char *, QString> folders[] = {
        {"HOME", home.path()},
        {"XDG_CONFIG_HOME", home.path() + QStringLiteral("/.config")},
        {"XDG_DATA_HOME", home.path() + QStringLiteral("/.local/share")},
        {"XDG_CACHE_HOME", home.path() + QStringLiteral("/.cache")},
        {"XDG_RUNTIME_DIR", home.path() + QStringLiteral("/runtime")},
    };
    for (const auto &[name, path] : folders) {
        QDir().mkpath(path);
        qputenv(name, QFile::encodeName(path));
    }
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
