// A file of the user's data that cannot be written: its changes stay in memory, the user is
// told once through the notice the hub shows, and the file is written as soon as it can be.
#include "history_test_support.h"

#include "platform/folders.h"
#include "store/defaults.h"
#include "store/save_trouble.h"
#include "store/stats.h"
#include "store/store.h"

#include "support/temp_home.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace history_test;
using store::SaveTrouble;

// A folder where the file should be: the replacement cannot be renamed into place, as in a
// folder the user cannot write to (the tests may run as root, for whom modes do not count).
void block(const QString &path)
{
    Store::flush();
    QFile::remove(path);
    ASSERT_TRUE(QDir().mkpath(path));
}

void unblock(const QString &path)
{
    Store::flush();
    ASSERT_TRUE(QDir(path).removeRecursively());
}

// Runs the event loop until `done` holds or `ms` have passed.
bool spinUntil(const std::function<bool()> &done, int ms = 5000)
{
    const QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
    return true;
}

bool isPlainFile(const QString &path)
{
    return QFileInfo(path).isFile();
}

// One of the three files: its path, a change that writes it, and whether the file on disk
// holds that change.
struct BlockedFile {
    const char *name;
    QString (*path)();
    void (*change)(Store &store, store::Defaults &settings);
    bool (*holdsChange)(const QString &path);
};

QString historyPath()
{
    return supportPath(QStringLiteral("history.json"));
}

QString statsPath()
{
    return supportPath(QStringLiteral("stats.json"));
}

QString settingsFilePath()
{
    return test_support::tempHome() + QStringLiteral("/settings.json");
}

void dictate(Store &store, store::Defaults &)
{
    store.add(record(QStringLiteral("gardé en mémoire")));
}

void setting(Store &, store::Defaults &settings)
{
    settings.setValue(QStringLiteral("displayName"), QStringLiteral("Camille"));
}

bool historyHoldsIt(const QString &path)
{
    return readFile(path).contains("gardé en mémoire");
}

bool statsHoldIt(const QString &path)
{
    const std::optional<Stats> stats = Stats::load(path);
    return stats && !stats->days.isEmpty();
}

bool settingsHoldIt(const QString &path)
{
    return readFile(path).contains("Camille");
}

class UnwritableFile : public ::testing::TestWithParam<BlockedFile> {
protected:
    void SetUp() override { SaveTrouble::shared().setRetryMs(50); }
};

TEST_P(UnwritableFile, KeepsTheChangeInMemoryTellsTheUserOnceAndWritesItWhenItCan)
{
    const BlockedFile file = GetParam();
    Store store(noonClock());
    store::Defaults settings(settingsFilePath());
    settings.setValue(QStringLiteral("first"), true);
    const QString path = file.path();
    block(path);

    int told = 0;
    QObject::connect(&SaveTrouble::shared(), &SaveTrouble::noticeChanged, [&told] { ++told; });
    file.change(store, settings);
    // Several retries fail while the folder stays blocked: the user is told only once.
    ASSERT_TRUE(spinUntil([&] { return !SaveTrouble::shared().notice().isEmpty(); }));
    spinUntil([] { return false; }, 200);
    EXPECT_EQ(told, 1);
    // The folder as the user knows it.
    EXPECT_TRUE(
        SaveTrouble::shared().notice().contains(QFileInfo(platform::folders::knownPath(path)).absolutePath()))
        << SaveTrouble::shared().notice().toStdString();
    EXPECT_FALSE(isPlainFile(path));

    unblock(path);
    ASSERT_TRUE(spinUntil([&] {
        Store::flush();
        return isPlainFile(path) && file.holdsChange(path);
    }));
    EXPECT_TRUE(spinUntil([] { return SaveTrouble::shared().notice().isEmpty(); }));
    EXPECT_EQ(told, 2);
}

INSTANTIATE_TEST_SUITE_P(Files, UnwritableFile,
    ::testing::Values(BlockedFile{"history", historyPath, dictate, historyHoldsIt},
        BlockedFile{"statistics", statsPath, dictate, statsHoldIt},
        BlockedFile{"settings", settingsFilePath, setting, settingsHoldIt}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(SaveTrouble, ANoticeTheUserDismissedStaysHiddenForTheRun)
{
    SaveTrouble &trouble = SaveTrouble::shared();
    EXPECT_TRUE(trouble.failed(QStringLiteral("/x/history.json")));
    EXPECT_FALSE(trouble.failed(QStringLiteral("/x/history.json")));
    ASSERT_FALSE(trouble.notice().isEmpty());
    trouble.dismiss();
    EXPECT_TRUE(trouble.notice().isEmpty());
    EXPECT_TRUE(trouble.failed(QStringLiteral("/x/stats.json")));
    EXPECT_TRUE(trouble.notice().isEmpty());
    EXPECT_TRUE(trouble.failing(QStringLiteral("/x/stats.json")));
}

} // namespace
