// The store's background writer: order, coalescing of quick replacements, failures.
#include "history_test_support.h"

#include "store/file_writer.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <atomic>
#include <future>

namespace {

using namespace history_test;
using store::FileWriter;

// Holds a writer until released, so that what is asked meanwhile waits in its queue.
class Gate {
public:
    // Queues a job with an empty path that waits on the promise; the shared future is copied into
    // the job because a plain future cannot be copied.
    explicit Gate(FileWriter &writer)
    {
        writer.run(QString(), [opened = opened_.get_future().share()] { opened.wait(); });
    }
    // Opening on destruction frees the writer's thread even when a test stops early, so the writer
    // can still finish.
    ~Gate() { open(); }
    void open()
    {
        // A promise's value can be set only once and a second set_value throws, so later calls do
        // nothing.
        if (!done_) {
            opened_.set_value();
            done_ = true;
        }
    }

private:
    std::promise<void> opened_;
    bool done_ = false;
};

// The counter rises each time the writer asks for the bytes, showing how many replacements were
// actually produced; it must outlive the writer's work.
FileWriter::Bytes bytesOf(const QByteArray &bytes, std::atomic<int> &made)
{
    return [bytes, &made] {
        ++made;
        return std::optional<QByteArray>(bytes);
    };
}

TEST(FileWriter, QuickReplacementsOfOneFileAreWrittenOnceWithTheNewestBytes)
{
    FileWriter writer;
    const QString path = QDir::homePath() + QStringLiteral("/a.json");
    std::atomic<int> made = 0;
    std::atomic<int> told = 0;
    std::atomic<int> replaced = 0;
    const auto done = [&](bool ok) {
        ++told;
        replaced += ok ? 1 : 0;
    };
    {
        Gate gate(writer);
        // The three replacements of one file wait behind the gate; only the newest is produced,
        // yet each of the three callers is told it succeeded.
        for (const char *text : {"un", "deux", "trois"})
            writer.replace(path, bytesOf(text, made), done);
        EXPECT_FALSE(writer.idle());
    }
    writer.flush();
    EXPECT_TRUE(writer.idle());
    EXPECT_EQ(made.load(), 1);
    EXPECT_EQ(told.load(), 3) << "every caller hears of the write that took its place";
    EXPECT_EQ(replaced.load(), 3);
    EXPECT_EQ(readFile(path), QByteArray("trois"));
}

TEST(FileWriter, ANewerReplacementIsWrittenAfterWhatWasAskedBeforeIt)
{
    FileWriter writer;
    const QString history = QDir::homePath() + QStringLiteral("/history.json");
    const QString audio = QDir::homePath() + QStringLiteral("/A.m4a");
    QStringList order; // touched by the writer's thread only, read after flush()
    const auto writing = [&order](const QString &what) {
        return [&order, what] {
            order.append(what);
            return std::optional<QByteArray>(what.toUtf8());
        };
    };
    {
        Gate gate(writer);
        writer.replace(history, writing(QStringLiteral("historique 1")));
        writer.replace(audio, writing(QStringLiteral("audio")));
        // The first history replacement is dropped for this one, which takes its own later place,
        // after the audio.
        writer.replace(history, writing(QStringLiteral("historique 2")));
    }
    writer.flush();
    EXPECT_EQ(order, (QStringList{QStringLiteral("audio"), QStringLiteral("historique 2")}));
}

TEST(FileWriter, AJobOnTheSameFileKeepsTheReplacementsOnEitherSideApart)
{
    FileWriter writer;
    const QString path = QDir::homePath() + QStringLiteral("/b.m4a");
    std::atomic<int> made = 0;
    QStringList seen;
    {
        Gate gate(writer);
        writer.replace(path, bytesOf("avant", made));
        // A job on the same file splits the replacements: the one before it is written and read by
        // the job, the one after is produced too, so two are made.
        writer.run(path, [&] {
            seen.append(QString::fromUtf8(readFile(path)));
            QFile::remove(path);
        });
        writer.replace(path, bytesOf("après", made));
    }
    writer.flush();
    EXPECT_EQ(made.load(), 2);
    EXPECT_EQ(seen, QStringList{QStringLiteral("avant")});
    EXPECT_EQ(readFile(path), QByteArray("après"));
}

TEST(FileWriter, AFailedReplacementKeepsTheOldContentsAndSaysSo)
{
    FileWriter writer;
    const QString path = QDir::homePath() + QStringLiteral("/c.json");
    writeFile(path, "ancien");
    std::atomic<int> made = 0;
    std::promise<bool> nothingMade;
    // Bytes that come as no value and a path in a missing folder each report false, leaving the
    // old file unchanged and no temporary file behind.
    writer.replace(
        path, [] { return std::optional<QByteArray>(); }, [&](bool ok) { nothingMade.set_value(ok); });
    std::promise<bool> noFolder;
    writer.replace(QDir::homePath() + QStringLiteral("/absent/c.json"), bytesOf("neuf", made),
        [&](bool ok) { noFolder.set_value(ok); });
    writer.flush();
    EXPECT_FALSE(nothingMade.get_future().get());
    EXPECT_FALSE(noFolder.get_future().get());
    EXPECT_EQ(readFile(path), QByteArray("ancien"));
    EXPECT_TRUE(
        QDir(QDir::homePath()).entryList({QStringLiteral("c.json.*")}, QDir::Files | QDir::Hidden).isEmpty())
        << "no temporary file is left behind";
}

TEST(FileWriter, DestroyingTheWriterFinishesWhatWasAsked)
{
    const QString path = QDir::homePath() + QStringLiteral("/d.json");
    std::atomic<int> made = 0;
    {
        FileWriter writer;
        // Twenty replacements are queued and the writer is destroyed at once; each file holds its
        // bytes afterwards.
        for (int i = 0; i < 20; ++i)
            writer.replace(path + QString::number(i), bytesOf(QByteArray::number(i), made));
    }
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(readFile(path + QString::number(i)), QByteArray::number(i));
}

} // namespace
