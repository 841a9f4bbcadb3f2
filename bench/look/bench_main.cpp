// Runs the look benchmarks with HOME and XDG_* pointed at a private temporary folder and an
// offscreen GUI application, so no benchmark touches a real user's files or display.
#include <QDir>
#include <QFile>
#include <QGuiApplication>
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
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
