// Keeping a recording in the audio folder, and listing the folder.
#include "history_test_support.h"

#include "store/kept_audio.h"
#include "store/snippet.h"
#include "store/store.h"

#include "support/printers.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

using namespace history_test;

// Puts the take under the home folder, outside the store's audio folder, and returns its path.
QString takeNamed(const QString &name, const QByteArray &bytes)
{
    const QString path = QDir::homePath() + u'/' + name;
    writeFile(path, bytes);
    return path;
}

TEST(KeptAudio, CopiesTheRecordingUnderTheUpperCaseIdAndLeavesTheTakeInPlace)
{
    const QUuid id = QUuid::createUuid();
    // The literal is split so the hex escape ends at \x01, and the size 5 is given because a
    // QByteArray built from a char pointer alone would stop at the leading NUL.
    const QString take = takeNamed(QStringLiteral("take.m4a"),
        QByteArray("\x00\x01"
                   "aac",
            5));
    const std::optional<QString> name = Store::keepAudio(take, id);
    ASSERT_TRUE(name);
    EXPECT_EQ(*name, uuidText(id) + QStringLiteral(".m4a"));
    // 40 is the id text plus the four characters of ".m4a", so the id text must take 36
    // characters.
    EXPECT_EQ(name->size(), 40);
    EXPECT_EQ(readFile(Store::audioDir() + u'/' + *name),
        QByteArray("\x00\x01"
                   "aac",
            5));
    // keepAudio copies: the take is still there afterwards.
    EXPECT_TRUE(QFile::exists(take));
}

TEST(KeptAudio, KeepingTwiceUnderOneIdLeavesOneFileTheSecondCopy)
{
    const QUuid id = QUuid::createUuid();
    Store::keepAudio(takeNamed(QStringLiteral("first.m4a"), "first"), id);
    const std::optional<QString> name
        = Store::keepAudio(takeNamed(QStringLiteral("second.m4a"), "second"), id);
    ASSERT_TRUE(name);
    // Flushed so a write under way is done before listing; a set holding one name shows the second
    // copy replaced the first rather than adding a file.
    Store::flush();
    EXPECT_EQ(Store::listAudio(), QSet<QString>{*name});
    EXPECT_EQ(readFile(Store::audioDir() + u'/' + *name), QByteArray("second"));
}

TEST(KeptAudio, AFailedCopyReturnsNothingAndKeepsTheEarlierRecording)
{
    const QUuid id = QUuid::createUuid();
    const std::optional<QString> name = Store::keepAudio(takeNamed(QStringLiteral("good.m4a"), "good"), id);
    ASSERT_TRUE(name);
    // Two ways to fail, a missing path and a folder; neither may touch the copy already kept under
    // the same id.
    EXPECT_FALSE(Store::keepAudio(QDir::homePath() + QStringLiteral("/missing.m4a"), id));
    EXPECT_FALSE(Store::keepAudio(QDir::homePath(), id)); // a folder is no recording
    EXPECT_EQ(readFile(Store::audioDir() + u'/' + *name), QByteArray("good"));
    EXPECT_EQ(Store::listAudio(), QSet<QString>{*name});
}

TEST(KeptAudio, TheTakeIsReadAtOnceSoTheNextTakeCannotReplaceTheKeptCopy)
{
    const QUuid id = QUuid::createUuid();
    const QString take = takeNamed(QStringLiteral("parlio.m4a"), "première prise");
    const std::optional<QString> name = Store::keepAudio(take, id);
    // The take is rewritten before anything is flushed; the kept copy still holding the first
    // bytes shows keepAudio read the take before returning, even though the store writes in the
    // background.
    writeFile(take, "prise suivante");
    ASSERT_TRUE(name);
    EXPECT_EQ(readFile(Store::audioDir() + u'/' + *name), QByteArray("première prise"));
}

TEST(KeptAudio, AMissingRecordingCreatesNoFile)
{
    EXPECT_FALSE(Store::keepAudio(QDir::homePath() + QStringLiteral("/missing.m4a"), QUuid::createUuid()));
    // An empty listing shows a failed keep leaves no empty or partial file behind.
    EXPECT_TRUE(Store::listAudio().isEmpty());
}

TEST(KeptAudio, TheListingHoldsEveryEntryHiddenOnesIncluded)
{
    const QString folder = Store::audioDir();
    writeFile(folder + QStringLiteral("/A.m4a"), "a");
    writeFile(folder + QStringLiteral("/.hidden"), "h");
    QDir(folder).mkdir(QStringLiteral("sub"));
    // Entries of any kind are listed by bare name, a dot-file and a sub-folder included.
    EXPECT_EQ(Store::listAudio(),
        (QSet<QString>{QStringLiteral("A.m4a"), QStringLiteral(".hidden"), QStringLiteral("sub")}));
}

TEST(KeptAudio, AStoreListsTheFolderWhenItOpens)
{
    writeFile(Store::audioDir() + QStringLiteral("/B.m4a"), "b");
    // The folder is read when the store is built: a file written just before shows up in
    // audioFiles().
    Store store(noonClock());
    EXPECT_EQ(store.audioFiles(), QSet<QString>{QStringLiteral("B.m4a")});
}

TEST(KeptAudio, PlainNamesOnly)
{
    EXPECT_TRUE(kept_audio::isPlainName(QStringLiteral("A.m4a")));
    EXPECT_TRUE(kept_audio::isPlainName(QStringLiteral(".hidden")));
    // A plain name is one path component other than empty, "." or ".."; a leading dot alone is
    // accepted, any slash refused.
    for (const char *bad : {"", ".", "..", "../x", "a/b", "/etc/passwd"})
        EXPECT_FALSE(kept_audio::isPlainName(QString::fromLatin1(bad))) << bad;
}

} // namespace
