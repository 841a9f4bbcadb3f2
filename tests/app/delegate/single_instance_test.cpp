// One Parlio per user without a runtime folder: the scratch folder Parlio's runs share is then
// parlio-<uid> in the temporary folder everybody writes in, where another user can take the
// name first (even with a socket of theirs inside). The first start still guards, and the real
// program started again is refused and has the first show its window.
#include "app/delegate/single_instance.h"

#include "support/folder_snapshot.h"
#include "support/scratch_places.h"

#include <QLocalServer>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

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

} // namespace
