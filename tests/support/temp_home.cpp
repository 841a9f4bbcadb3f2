#include "support/temp_home.h"

#include "platform/french_interface.h"
#include "platform/reset_registry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace test_support {

namespace {

std::vector<std::function<void()>> &doubles()
{
    static std::vector<std::function<void()>> list;
    return list;
}

std::unique_ptr<QTemporaryDir> current;

class TempHomeListener final : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo &) override
    {
        current = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/parlio-test-XXXXXX"));
        pointHomeAt(current->path());
        // Whatever was made since the last test ended (or before the first) read other folders.
        platform::resets::undoAll();
        // As the program does at its start: numbers and dates the French way, whatever the
        // test machine's locale (and whatever locale the last test left).
        platform::useFrenchFormats();
        for (const auto &install : doubles())
            install();
    }

    void OnTestEnd(const ::testing::TestInfo &) override
    {
        // Windows, shared instances, process-wide state: all dropped while the application
        // object and the test's folders still exist.
        platform::resets::undoAll();
        current.reset();
    }
};

} // namespace

QString tempHome()
{
    return current ? current->path() + QStringLiteral("/home") : QString();
}

void onEachTest(std::function<void()> install)
{
    doubles().push_back(std::move(install));
}

void installTempHomeListener()
{
    ::testing::UnitTest::GetInstance()->listeners().Append(new TempHomeListener);
}

void pointHomeAt(const QString &root)
{
    const QString home = root + QStringLiteral("/home");
    const std::pair<const char *, QString> folders[] = {
        {"HOME", home},
        {"XDG_CONFIG_HOME", home + QStringLiteral("/.config")},
        {"XDG_DATA_HOME", home + QStringLiteral("/.local/share")},
        {"XDG_CACHE_HOME", home + QStringLiteral("/.cache")},
        {"XDG_STATE_HOME", home + QStringLiteral("/.local/state")},
        {"XDG_RUNTIME_DIR", root + QStringLiteral("/runtime")},
    };
    for (const auto &[name, path] : folders) {
        QDir().mkpath(path);
        qputenv(name, QFile::encodeName(path));
    }
    QFile::setPermissions(root + QStringLiteral("/runtime"),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

} // namespace test_support
