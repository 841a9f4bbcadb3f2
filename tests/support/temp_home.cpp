#include "support/temp_home.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace test_support {

namespace {

std::vector<std::function<void()>> &resets()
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
        for (const auto &reset : resets())
            reset();
    }

    void OnTestEnd(const ::testing::TestInfo &) override
    {
        for (const auto &reset : resets())
            reset();
        current.reset();
    }
};

} // namespace

QString tempHome()
{
    return current ? current->path() + QStringLiteral("/home") : QString();
}

void onEachTest(std::function<void()> reset)
{
    resets().push_back(std::move(reset));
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
