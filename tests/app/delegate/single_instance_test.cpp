// One Parlio per user without a runtime folder: the scratch folder Parlio's runs share is then
// parlio-<uid> in the temporary folder everybody writes in, where another user can take the
// name first (even with a socket of theirs inside). The first start still guards, and the real
// program started again is refused and has the first show its window. And the lock file of
// the one Parlio, made again when its state folder is deleted and taken up again.
#include "app/delegate/single_instance.h"

#include "platform/folders.h"

#include "support/folder_snapshot.h"
#include "support/scratch_places.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

QString parlioBinary()
{
    return QString::fromLocal8Bit(qgetenv("PARLIO_BINARY"));
}

struct TakenSharedCase {
    const char *label;
    bool listeningInside; // another user's socket listens at the guard's old place in it
};

class SingleInstanceNoRuntimeDir : public ::testing::TestWithParam<TakenSharedCase> { };

TEST_P(
    SingleInstanceNoRuntimeDir, WithTheSharedFolderTakenASecondStartIsRefusedAndItsShowRequestReachesTheFirst)
{
    if (!test_support::canGiveAway())
        GTEST_SKIP() << "only root can give a folder to another user";
    const test_support::WithoutRuntimeDir session;
    const QString taken = session.shared();
    test_support::fillWithOldThings(taken);
    std::unique_ptr<QLocalServer> impostor;
    if (GetParam().listeningInside) {
        impostor = std::make_unique<QLocalServer>();
        ASSERT_TRUE(impostor->listen(taken + QStringLiteral("/instance")));
        ASSERT_TRUE(test_support::giveAway(taken + QStringLiteral("/instance")));
    }
    ASSERT_TRUE(test_support::giveAway(taken));
    const QMap<QString, QString> before = test_support::folderSnapshot(taken);

    SingleInstance first;
    ASSERT_EQ(first.claim(), SingleInstance::Claim::first);
    int shown = 0;
    QObject::connect(&first, &SingleInstance::showRequested, [&shown] { ++shown; });

    // The real program, started as a user would start it again, in the same session.
    QProcess second;
    second.setProcessChannelMode(QProcess::MergedChannels);
    second.start(parlioBinary(), {});
    ASSERT_TRUE(second.waitForStarted(5000));
    // Bounded loosely: a loaded machine starts a program slowly.
    const bool handedOver
        = QTest::qWaitFor([&] { return second.state() == QProcess::NotRunning && shown > 0; }, 60000);
    if (second.state() != QProcess::NotRunning) {
        second.kill();
        second.waitForFinished(5000);
    }
    EXPECT_TRUE(handedOver) << second.readAll().toStdString();
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(test_support::folderSnapshot(taken), before) << "something was done in the taken folder";
    if (impostor) {
        EXPECT_FALSE(impostor->hasPendingConnections()) << "another user's socket was asked";
    }
}

INSTANTIATE_TEST_SUITE_P(SharedFolderTaken, SingleInstanceNoRuntimeDir,
    ::testing::Values(
        TakenSharedCase{"ByAnotherUser", false}, TakenSharedCase{"WithAnotherUsersSocket", true}),
    [](const auto &info) { return std::string(info.param.label); });

// The lock file in the state folder ("instance", with the machine's id when it has one); empty
// while there is none.
QString lockFileIn(const QString &folder)
{
    const QStringList found = QDir(folder).entryList({QStringLiteral("instance*")}, QDir::Files);
    return found.size() == 1 ? folder + u'/' + found.first() : QString();
}

// Whether some open file holds the lock on `path`.
bool lockHeld(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

// `rm -rf` of the state folder takes the lock file with it: a later start would find no lock
// to stop it. Once a folder is taken up in the deleted one's stead, the one Parlio holds its
// lock there again, naming its socket.
TEST(SingleInstanceLock, StateFolderTakenUpWholeHoldsTheLockAgain)
{
    SingleInstance first;
    ASSERT_EQ(first.claim(), SingleInstance::Claim::first);
    const QString place = qEnvironmentVariable("XDG_STATE_HOME") + QStringLiteral("/Parlio");
    ASSERT_TRUE(lockHeld(lockFileIn(place)));

    ASSERT_TRUE(QDir(place).removeRecursively());
    // Any write of the run looks the folder up, and makes it again.
    ASSERT_FALSE(platform::folders::stateDir().isEmpty());
    EXPECT_TRUE(QTest::qWaitFor([&] { return lockHeld(lockFileIn(place)); }, 5000))
        << "no lock held in the folder taken up: " << QDir(place).entryList().join(u' ').toStdString();
    QFile lock(lockFileIn(place));
    ASSERT_TRUE(lock.open(QIODevice::ReadOnly));
    EXPECT_EQ(lock.readAll(), QFile::encodeName(SingleInstance::socketPath()) + '\n');
}

} // namespace
