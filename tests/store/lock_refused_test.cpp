// A file system that refuses locks (a network home without a lock service: ENOLCK,
// EOPNOTSUPP, ENOSYS…): the settings and the statistics are saved all the same, nothing is
// left beside them, and another Parlio process sweeping the leftovers of killed writes leaves
// a write under way alone while it still takes an old leftover.
#include "history_test_support.h"

#include "platform/private_file.h"
#include "store/defaults.h"
#include "store/file_writer.h"
#include "store/prefs.h"
#include "store/stats.h"
#include "store/store.h"

#include "support/folder_snapshot.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <mutex>

namespace {

using namespace history_test;

// What a write's temporary beside one of Parlio's files is named.
QStringList temporariesIn(const QString &folder)
{
    static const QRegularExpression temporary(QStringLiteral("\\.json\\.parlio-[A-Za-z0-9]{6}$"));
    return QDir(folder).entryList(QDir::Files | QDir::Hidden).filter(temporary);
}

QString settingsFolder()
{
    return QFileInfo(Prefs::d().filePath()).absolutePath();
}

class PrivateFilesLockRefused : public ::testing::TestWithParam<int> { };

TEST_P(PrivateFilesLockRefused, SettingsAndStatisticsAreSavedAndNoTemporaryIsLeft)
{
    platform::refuseLocksForTests(GetParam());
    {
        Store store(noonClock());
        store.add(record(QStringLiteral("gardée sur le disque")));
        Prefs::d().setValue(QStringLiteral("displayName"), QStringLiteral("Camille"));
        Store::flush();
    }
    store::FileWriter::shared().flush();

    store::Defaults reread(Prefs::d().filePath());
    EXPECT_EQ(reread.text(QStringLiteral("displayName")), QStringLiteral("Camille"));
    const std::optional<Stats> stats = Stats::load(supportPath(QStringLiteral("stats.json")));
    ASSERT_TRUE(stats.has_value());
    EXPECT_EQ(stats->all.count, 1);
    EXPECT_TRUE(readFile(supportPath(QStringLiteral("history.json"))).contains("gardée sur le disque"));
    EXPECT_TRUE(temporariesIn(Store::supportDir()).isEmpty())
        << temporariesIn(Store::supportDir()).join(u' ').toStdString();
    EXPECT_TRUE(temporariesIn(settingsFolder()).isEmpty())
        << temporariesIn(settingsFolder()).join(u' ').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Refusals, PrivateFilesLockRefused, ::testing::Values(ENOLCK, EOPNOTSUPP, ENOSYS));

// What the other process's sweep found, told from the writer's thread.
struct SweepSeen {
    std::mutex mutex;
    int sweeps = 0;
    int exitCode = -1;
    bool temporaryKept = false;
};

// The sweeping process's own locks: refused as well (the same file system), or taken.
class PrivateFilesLockRefusedSweep : public ::testing::TestWithParam<bool> { };

TEST_P(PrivateFilesLockRefusedSweep, ASecondProcessSweepLeavesTheWriteUnderWayAndTakesAnOldLeftover)
{
    const QString settings = Prefs::d().filePath();
    ASSERT_TRUE(QDir().mkpath(settingsFolder()));
    // A write killed long ago left this one.
    const QString old = settings + QStringLiteral(".parlio-AbC123");
    writeFile(old, "{\"ancien\": true}");
    test_support::ageEntry(old, 3600);

    const bool sweeperRefused = GetParam();
    const auto seen = std::make_shared<SweepSeen>();
    platform::refuseLocksForTests(ENOLCK, [seen, settings, sweeperRefused](const QString &temporary) {
        if (!temporary.startsWith(settings + u'.'))
            return;
        QStringList arguments{settings};
        if (sweeperRefused)
            arguments << QStringLiteral("refused");
        const int exitCode = QProcess::execute(QStringLiteral(PARLIO_STORE_SWEEP_HELPER), arguments);
        const std::lock_guard lock(seen->mutex);
        ++seen->sweeps;
        seen->exitCode = exitCode;
        seen->temporaryKept = QFileInfo::exists(temporary);
    });
    Prefs::d().setValue(QStringLiteral("displayName"), QStringLiteral("Camille"));
    store::FileWriter::shared().flush();

    {
        const std::lock_guard lock(seen->mutex);
        ASSERT_EQ(seen->sweeps, 1);
        EXPECT_EQ(seen->exitCode, 0);
        EXPECT_TRUE(seen->temporaryKept) << "the other process removed the write under way";
    }
    EXPECT_FALSE(QFileInfo::exists(old)) << "the old leftover was kept";
    store::Defaults reread(settings);
    EXPECT_EQ(reread.text(QStringLiteral("displayName")), QStringLiteral("Camille"));
    EXPECT_TRUE(temporariesIn(settingsFolder()).isEmpty())
        << temporariesIn(settingsFolder()).join(u' ').toStdString();
}

INSTANTIATE_TEST_SUITE_P(SweeperLocks, PrivateFilesLockRefusedSweep, ::testing::Values(false, true));

} // namespace
