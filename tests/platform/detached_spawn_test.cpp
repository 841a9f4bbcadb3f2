// A program started apart from this process: its own session, nothing of ours open in it,
// and no zombie once it ends.
#include "platform/detached_spawn.h"

#include "support/printers.h"
#include "support/wait_until.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

using test_support::waitUntil;

namespace {

// What the child reports about itself: "pid <n>", "session <n>", "cwd <folder>" and
// "fd<k> <target>" lines. The descriptors are read before the report's own file is opened.
const QString reportScript = QStringLiteral(
    "lines=\"pid $$\nsession $(cut -d' ' -f6 /proc/$$/stat)\ncwd $(readlink /proc/$$/cwd)\"\n"
    "for fd in 0 1 2 \"$2\"; do lines=\"$lines\nfd$fd $(readlink /proc/$$/fd/$fd)\"; done\n"
    "printf '%b\\n' \"$lines\" > \"$1.part\" && mv \"$1.part\" \"$1\"\n");

QString valueOf(const QStringList &lines, const QString &key)
{
    for (const QString &line : lines) {
        if (line.startsWith(key + u' '))
            return line.mid(key.size() + 1);
    }
    return {};
}

TEST(DetachedSpawn, TheChildRunsInItsOwnSessionWithNothingOfOursOpenAndIsReaped)
{
    QTemporaryDir folder;
    const QString report = folder.filePath(QStringLiteral("report"));
    // A descriptor opened without close-on-exec, as a library might leave one.
    const int leaked = ::open("/dev/zero", O_RDONLY);
    ASSERT_GE(leaked, 3);

    ASSERT_TRUE(platform::spawnDetached(QStringLiteral("/bin/sh"),
        {QStringLiteral("-c"), reportScript, QStringLiteral("child"), report, QString::number(leaked)}));
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(report); }, 5000));
    ::close(leaked);
    QFile file(report);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);

    const QString pid = valueOf(lines, QStringLiteral("pid"));
    ASSERT_FALSE(pid.isEmpty());
    EXPECT_EQ(valueOf(lines, QStringLiteral("session")), pid) << "a session of its own";
    EXPECT_NE(pid.toLongLong(), qint64(::getsid(0)));
    for (const char *stream : {"fd0", "fd1", "fd2"})
        EXPECT_EQ(valueOf(lines, QString::fromLatin1(stream)), QStringLiteral("/dev/null")) << stream;
    EXPECT_EQ(valueOf(lines, QStringLiteral("fd%1").arg(leaked)), QString()) << "our descriptor stayed ours";

    // Ended and waited for: no zombie stays behind under /proc.
    EXPECT_TRUE(waitUntil([&] { return !QFile::exists(QStringLiteral("/proc/") + pid); }, 5000))
        << "the ended child was not reaped";
}

// The folder a child is handed, open, is where it starts: the folder itself, even after it was
// renamed and another put at its name.
TEST(DetachedSpawn, TheChildStartsInTheFolderHandedOverWhereverItWasMoved)
{
    QTemporaryDir folder;
    const QString report = folder.filePath(QStringLiteral("report"));
    const QString place = folder.filePath(QStringLiteral("etat"));
    const QString moved = folder.filePath(QStringLiteral("etat-deplace"));
    ASSERT_TRUE(QDir().mkdir(place));
    const int handed = ::open(QFile::encodeName(place).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(handed, 3);
    ASSERT_TRUE(QDir().rename(place, moved));
    ASSERT_TRUE(QDir().mkdir(place));

    const bool started = platform::spawnDetached(QStringLiteral("/bin/sh"),
        {QStringLiteral("-c"), reportScript, QStringLiteral("child"), report, QString::number(handed)},
        handed);
    ::close(handed);
    ASSERT_TRUE(started);
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(report); }, 5000));
    QFile file(report);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);

    EXPECT_EQ(valueOf(lines, QStringLiteral("cwd")), QFileInfo(moved).canonicalFilePath());
    EXPECT_EQ(valueOf(lines, QStringLiteral("fd%1").arg(handed)), QString()) << "only its working folder";
}

TEST(DetachedSpawn, AProgramThatIsNotThereDoesNotStart)
{
    EXPECT_FALSE(platform::spawnDetached(QStringLiteral("/nonexistent/parlio-program"), {}));
}

} // namespace
