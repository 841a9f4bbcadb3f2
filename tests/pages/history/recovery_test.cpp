// Recovering a failed dictation through a transcription double.
#include "history_test_support.h"

#include "pages/recovery.h"
#include "pages/recovery_transcriber.h"
#include "store/defaults.h"
#include "store/prefs.h"
#include "store/store.h"

#include "fakes/fake_clock.h"
#include "fakes/fake_recovery_transcriber.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

namespace {

// Each test starts with a store on a manual clock holding one failed dictation, dated five minutes
// before now with audio A.m4a, and with a scripted transcription fake installed whose log the
// tests fill in and read.
class RecoveryTest : public testing::Test {
protected:
    RecoveryTest()
    {
        store = std::make_unique<Store>(clock);
        failed = historyTest::failedRecord(clock.now().addSecs(-300), QStringLiteral("A.m4a"));
        // No translation by default, so the polish target comes only from the preference; the
        // target tests set their own value.
        failed.translated.reset();
        store->add(failed);
        auto fake = std::make_unique<fakes::FakeRecoveryTranscriber>();
        // The log is taken before the fake is moved into install; as a shared_ptr it stays
        // readable after the fake itself is destroyed, which the chain-replacement test relies on.
        chain = fake->log();
        RecoveryTranscriber::install(std::move(fake));
    }

    // Runs the recovery coroutine to completion and returns whether it succeeded.
    bool recover(const Dictation &d) { return QCoro::waitFor(Recovery::recover(d, store.get())); }

    // The raw bytes of history.json after pending writes are flushed, or empty when the file
    // cannot be opened.
    QByteArray historyFile() const
    {
        Store::flush(); // the store writes in the background
        QFile file(QDir(Store::supportDir()).filePath(QStringLiteral("history.json")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // A fixed start time makes now() and the failed entry's date predictable.
    fakes::ManualClock clock{QDateTime(QDate(2026, 3, 2), QTime(9, 30), Qt::UTC)};
    std::unique_ptr<Store> store;
    Dictation failed;
    std::shared_ptr<fakes::FakeRecoveryTranscriber::Log> chain;
};

TEST_F(RecoveryTest, SuccessStoresAnOrdinaryDictationAndCopiesIt)
{
    chain->transcript = QStringLiteral("euh bonjour tout le monde");
    chain->polished = QStringLiteral("Bonjour tout le monde.");
    // Moving the clock 60 s on makes the recovery stamp differ from the entry's original date, so
    // the two checks below can tell them apart.
    clock.advance(60);

    EXPECT_TRUE(recover(failed));

    ASSERT_EQ(store->items().size(), 1);
    const Dictation &d = store->items().first();
    EXPECT_EQ(d.id, failed.id);
    EXPECT_EQ(d.text, QStringLiteral("Bonjour tout le monde."));
    EXPECT_EQ(d.raw, QStringLiteral("euh bonjour tout le monde"));
    EXPECT_EQ(d.status, QStringLiteral("ok"));
    EXPECT_EQ(d.failure, std::nullopt);
    EXPECT_EQ(d.recovered, clock.now());
    EXPECT_EQ(d.date, failed.date);
    EXPECT_EQ(d.audio, failed.audio);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Bonjour tout le monde."));
    // The transcriber receives the absolute path inside the audio folder, not the bare name kept
    // on the entry.
    EXPECT_EQ(chain->transcribed, QStringList{QDir(Store::audioDir()).filePath(QStringLiteral("A.m4a"))});
    ASSERT_EQ(chain->polishes.size(), 1);
    EXPECT_EQ(chain->polishes.first().raw, QStringLiteral("euh bonjour tout le monde"));
    EXPECT_EQ(chain->polishes.first().kind, AppKind::other);
    EXPECT_TRUE(store->recovering().isEmpty());
    // Counted now that it succeeded.
    EXPECT_EQ(store->stats().tally(clock.now()).words, 4);
}

TEST_F(RecoveryTest, TheIdIsMarkedWhileTheTranscriptionRuns)
{
    bool marked = false;
    // The hook runs while the fake transcription is under way, the only moment the id can be seen
    // in recovering().
    chain->duringTranscription = [&] { marked = store->recovering().contains(failed.id); };
    EXPECT_TRUE(recover(failed));
    EXPECT_TRUE(marked);
    EXPECT_FALSE(store->recovering().contains(failed.id));
}

TEST_F(RecoveryTest, WithoutRecordingFailsAtOnceAndWritesNothing)
{
    Dictation d = failed;
    d.audio.reset();
    // A byte snapshot taken before: identical bytes afterwards show that the failure wrote
    // nothing.
    const QByteArray before = historyFile();

    EXPECT_FALSE(recover(d));

    EXPECT_TRUE(chain->transcribed.isEmpty());
    EXPECT_EQ(historyFile(), before);
    EXPECT_TRUE(store->recovering().isEmpty());
}

TEST_F(RecoveryTest, TranscriptionFailureLeavesTheEntryAsItWas)
{
    // With no transcript scripted, the fake transcription fails.
    chain->transcript.reset();
    // A known clipboard value proves the failed recovery does not overwrite it.
    QGuiApplication::clipboard()->setText(QStringLiteral("avant"));

    EXPECT_FALSE(recover(failed));

    EXPECT_EQ(store->items().first(), failed);
    EXPECT_TRUE(chain->polishes.isEmpty());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("avant"));
    EXPECT_TRUE(store->recovering().isEmpty());
}

TEST_F(RecoveryTest, WithoutTranscriptionChainNothingIsRecovered)
{
    // With no chain installed, recovery fails and the entry is left untouched.
    RecoveryTranscriber::install(nullptr);
    EXPECT_FALSE(recover(failed));
    EXPECT_EQ(store->items().first(), failed);
    EXPECT_TRUE(store->recovering().isEmpty());
}

// The user deletes the row while its recording is being transcribed again: the delete wins.
// Nothing comes back, nothing is counted and the clipboard keeps what the user had.
TEST_F(RecoveryTest, ARowDeletedDuringTheRecoveryStaysDeleted)
{
    QGuiApplication::clipboard()->setText(QStringLiteral("avant"));
    chain->polished = QStringLiteral("Texte retrouvé.");
    // The row is removed mid-transcription, before the polished text could be stored.
    chain->duringTranscription = [&] { store->remove(failed.id); };

    EXPECT_FALSE(recover(failed));

    EXPECT_TRUE(store->items().isEmpty());
    EXPECT_EQ(store->stats().all.count, 0);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("avant"));
    EXPECT_TRUE(store->recovering().isEmpty());
    // Flushing and reading a fresh Store from disk checks the deletion was also saved, not only
    // held in memory.
    Store::flush();
    Store again(clock);
    EXPECT_TRUE(again.items().isEmpty());
}

// The chain is replaced (the application reinstalls it) while a recovery waits on it: the
// recovery keeps the chain it started with alive until it is done with it.
TEST_F(RecoveryTest, ReplacingTheChainDuringARecoveryKeepsTheOldOneAliveUntilItEnds)
{
    // Records whether the old fake was destroyed at the very moment it was replaced.
    bool destroyedAtOnce = true;
    chain->polished = QStringLiteral("Texte retrouvé.");
    chain->duringTranscription = [&] {
        // Installing a new chain drops the registry's hold on the old fake; the recovery in flight
        // must still hold its own.
        RecoveryTranscriber::install(std::make_unique<fakes::FakeRecoveryTranscriber>());
        destroyedAtOnce = chain->destroyed;
    };

    EXPECT_TRUE(recover(failed));

    EXPECT_FALSE(destroyedAtOnce);
    // The polish still ran on the old chain, and that chain was destroyed only once the recovery
    // finished with it.
    EXPECT_EQ(chain->polishes.size(), 1);
    EXPECT_TRUE(chain->destroyed);
    EXPECT_EQ(store->items().first().text, QStringLiteral("Texte retrouvé."));
}

// One target scenario: a name for the generated test, the entry's own translation, the translateTo
// preference and the polish target expected.
struct TargetCase {
    const char *name;
    std::optional<QString> translated;
    std::optional<QString> translateTo; // none: unset
    QString target;
};

class RecoveryTargetTest : public RecoveryTest, public testing::WithParamInterface<TargetCase> { };

TEST_P(RecoveryTargetTest, TranslatesIntoTheRightLanguage)
{
    // The preference is written only when the case gives one; otherwise it stays unset.
    if (GetParam().translateTo)
        Prefs::d().setValue(QStringLiteral("translateTo"), *GetParam().translateTo);
    Dictation d = failed;
    d.translated = GetParam().translated;
    // Stores the case's translation so the recovery starts from the entry as it stands.
    store->update(d);

    EXPECT_TRUE(recover(d));

    ASSERT_EQ(chain->polishes.size(), 1);
    EXPECT_EQ(chain->polishes.first().target, GetParam().target);
    // The recovered entry keeps its translation field as it was before.
    EXPECT_EQ(store->items().first().translated, GetParam().translated);
}

// The cases cover the rule: an entry's own translation beats the preference, the preference serves
// entries without one, and with neither the target is empty.
INSTANTIATE_TEST_SUITE_P(Targets, RecoveryTargetTest,
    testing::Values(TargetCase{"ownTranslationWins", QStringLiteral("en"), QString(), QStringLiteral("en")},
        TargetCase{
            "ownTranslationOverSetting", QStringLiteral("en"), QStringLiteral("de"), QStringLiteral("en")},
        TargetCase{"settingForAPlainOne", std::nullopt, QStringLiteral("es"), QStringLiteral("es")},
        TargetCase{"noneWhenUnset", std::nullopt, std::nullopt, QString()}),
    [](const testing::TestParamInfo<TargetCase> &info) { return std::string(info.param.name); });

} // namespace
