// Opening "history.json": normal load, salvage of a damaged file, the file that cannot be
// moved aside, records written only as they read back, and the one-time migration of the older
// list of recent texts.
#include "history_test_support.h"

#include "store/defaults.h"
#include "store/history_file.h"
#include "store/prefs.h"
#include "store/reference_time.h"
#include "store/store.h"

#include "support/printers.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>

namespace {

using namespace history_test;

// Encodes any values, objects or not, as a compact JSON array, so a test can place broken elements
// among records.
QByteArray arrayOf(const QList<QJsonValue> &elements)
{
    QJsonArray array;
    for (const QJsonValue &e : elements)
        array.append(e);
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

TEST(HistoryFile, AStoreReadsTheRecordsInFileOrderAndWritesThemBackCompact)
{
    const QList<Dictation> records{record(QStringLiteral("deux"), 60), record(QStringLiteral("un"), 120)};
    writeFile(supportPath(QStringLiteral("history.json")), history_file::encode(records));
    Store store(noonClock());
    EXPECT_EQ(store.items(), records);
    EXPECT_FALSE(store.unreadable());

    // Adding rewrites the file compact, on one line, in a form that decodes back to the store's
    // items.
    store.add(record(QStringLiteral("trois")));
    const QByteArray written = readFile(supportPath(QStringLiteral("history.json")));
    EXPECT_FALSE(written.contains('\n'));
    EXPECT_EQ(history_file::decode(written), store.items());
    EXPECT_EQ(store.items().size(), 3);
}

TEST(HistoryFile, ARecordLackingRawIsDroppedAndTheOthersAreSalvagedInOrder)
{
    const Dictation first = record(QStringLiteral("premier"), 10);
    const Dictation third = record(QStringLiteral("troisième"), 30);
    QJsonObject broken = record(QStringLiteral("second"), 20).toJson();
    broken.remove(QStringLiteral("raw"));
    // The middle record lacks its required raw key and a string sits among the records; both are
    // dropped, the original bytes are kept under the aside name, and the rewritten file holds the
    // first and third.
    const QByteArray original
        = arrayOf({first.toJson(), broken, QStringLiteral("pas un objet"), third.toJson()});
    writeFile(supportPath(QStringLiteral("history.json")), original);

    Store store(noonClock());
    EXPECT_EQ(store.items(), (QList<Dictation>{first, third}));
    // Salvaging some records does not mark the store unreadable.
    EXPECT_FALSE(store.unreadable());
    EXPECT_EQ(readFile(supportPath(asideName())), original);
    EXPECT_EQ(history_file::decode(readFile(supportPath(QStringLiteral("history.json")))),
        (QList<Dictation>{first, third}));
}

// The message handler below is a plain function pointer, so its lambda captures nothing and keeps
// the lines here, in static storage.
QStringList &storeLines()
{
    static QStringList lines;
    return lines;
}

// A history cut short (a full disk, a crash of another writer) gives back its whole records
// before the cut, and the setting aside is logged.
TEST(HistoryFile, ATruncatedFileGivesBackTheWholeRecordsBeforeTheCut)
{
    const Dictation first = record(QStringLiteral("premier {avec} [crochets] et \"guillemets\""), 10);
    const Dictation second = record(QStringLiteral("second"), 20);
    const QByteArray whole
        = arrayOf({first.toJson(), second.toJson(), record(QStringLiteral("coupé"), 30).toJson()});
    // Cutting the last 25 bytes lands inside the third record; the brackets, braces and quotes in
    // the first text must not be taken for the array's own.
    const QByteArray cut = whole.left(whole.size() - 25);
    writeFile(supportPath(QStringLiteral("history.json")), cut);
    storeLines().clear();
    // Only lines of the store's logging category are kept, and the previous handler comes back
    // right after the store opens.
    const QtMessageHandler previous
        = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &context, const QString &text) {
              if (QByteArray(context.category) == "parlio.store")
                  storeLines().append(text);
          });

    Store store(noonClock());
    qInstallMessageHandler(previous);

    EXPECT_EQ(store.items(), (QList<Dictation>{first, second}));
    EXPECT_EQ(readFile(supportPath(asideName())), cut);
    // Setting the file aside logs exactly one line, naming the aside file.
    ASSERT_EQ(storeLines().size(), 1);
    EXPECT_TRUE(storeLines().first().contains(asideName()));
}

class HistoryFileDamaged : public ::testing::TestWithParam<QByteArray> { };

TEST_P(HistoryFileDamaged, IsMovedAsideAndReplacedByAnEmptyArray)
{
    writeFile(supportPath(QStringLiteral("history.json")), GetParam());
    Store store(noonClock());
    EXPECT_TRUE(store.items().isEmpty());
    EXPECT_EQ(readFile(supportPath(QStringLiteral("history.json"))), QByteArray("[]"));
    EXPECT_EQ(readFile(supportPath(asideName())), GetParam());
}

// None of these holds a whole record: text that is not JSON, an empty file, an object instead of
// an array, an array cut inside its first record.
INSTANTIATE_TEST_SUITE_P(Cases, HistoryFileDamaged,
    ::testing::Values(QByteArray("Ceci n'est pas du JSON."), QByteArray(), QByteArray(R"({"records":[]})"),
        QByteArray("[{\"id\":")));

// A record holding a value the file cannot say, or its reader refuses (JSON has no number that
// is not finite; a date of the file reaches a few thousand years), is written as the reader
// reads it: the file reads whole at the next launch, that record and the ones beside it come
// back, and writing what was read gives the same bytes.
struct UnwritableValue {
    const char *what;
    std::function<void(Dictation &)> put; // the value the record holds in memory
    std::function<void(Dictation &)> readBack; // what the file gives back for it
};

// Lets the test framework print a case by its description; the functions it holds have no
// printable form.
void PrintTo(const UnwritableValue &value, std::ostream *os)
{
    *os << value.what;
}

class HistoryFileWrites : public ::testing::TestWithParam<UnwritableValue> { };

TEST_P(HistoryFileWrites, OnlyWhatItsReaderReadsBack)
{
    const UnwritableValue &value = GetParam();
    const Dictation before = record(QStringLiteral("avant"), 30);
    const Dictation after = record(QStringLiteral("après"), 10);
    Dictation held = record(QStringLiteral("la dictée"), 20);
    value.put(held);
    Dictation expected = held;
    value.readBack(expected);

    // The odd record sits between two ordinary ones, which must come back unchanged; writing what
    // was read must give the very same bytes.
    const QByteArray written = history_file::encode({before, held, after});
    const std::optional<QList<Dictation>> read = history_file::decode(written);
    ASSERT_TRUE(read) << written.toStdString();
    EXPECT_EQ(*read, (QList<Dictation>{before, expected, after}));
    EXPECT_EQ(history_file::encode(*read), written);
}

const auto keptAsItIs = [](Dictation &) {};
// About five thousand years either side of 2026, past the dates the file can hold.
const QDateTime farAhead = QDateTime(QDate(7026, 3, 10), QTime(12, 0), QTimeZone::utc());
const QDateTime farBack = QDateTime(QDate(-2974, 3, 10), QTime(12, 0), QTimeZone::utc());
// The furthest dates the file holds, either side of 2001.
const QDateTime lastStorable = reference_time::fromSeconds(1e11);
// 1e11 seconds is about 3,169 years.
const QDateTime firstStorable = reference_time::fromSeconds(-1e11);

// Lengths that are not finite come back as 0, since JSON has no such number; dates beyond the
// range come back as the nearest storable one; lone surrogates come back as they were.
INSTANTIATE_TEST_SUITE_P(Cases, HistoryFileWrites,
    ::testing::Values(UnwritableValue{"length not a number", [](Dictation &d) { d.seconds = std::nan(""); },
                          [](Dictation &d) { d.seconds = 0; }},
        UnwritableValue{"infinite length", [](Dictation &d) { d.seconds = HUGE_VAL; },
            [](Dictation &d) { d.seconds = 0; }},
        UnwritableValue{"length minus infinity", [](Dictation &d) { d.seconds = -HUGE_VAL; },
            [](Dictation &d) { d.seconds = 0; }},
        UnwritableValue{"date 5,000 years ahead", [](Dictation &d) { d.date = farAhead; },
            [](Dictation &d) { d.date = lastStorable; }},
        UnwritableValue{"date 5,000 years back", [](Dictation &d) { d.date = farBack; },
            [](Dictation &d) { d.date = firstStorable; }},
        UnwritableValue{"recovery date 5,000 years ahead", [](Dictation &d) { d.recovered = farAhead; },
            [](Dictation &d) { d.recovered = lastStorable; }},
        UnwritableValue{"lone surrogates in the texts, which JSON escapes",
            [](Dictation &d) {
                // 0xD800 is a high surrogate with no low one after it; 0xDC00, at the start of the
                // name, is a low surrogate with none before it.
                d.text = QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b");
                d.appName = QString(QChar(0xDC00)) + QStringLiteral("Zed");
            },
            keptAsItIs}));

TEST(HistoryFile, WhenTheDamagedFileCannotBeMovedNothingIsWrittenOrPurgedThatRun)
{
    const QByteArray damaged("[{\"id\": 1}");
    writeFile(supportPath(QStringLiteral("history.json")), damaged);
    // A file already under the aside name makes the move fail.
    writeFile(supportPath(asideName()), QByteArray("earlier"));

    // The damaged file cannot be set aside, so the store reads as unreadable and empty and for the
    // rest of the run changes only its memory: both files keep their bytes.
    Store store(noonClock());
    EXPECT_TRUE(store.unreadable());
    EXPECT_TRUE(store.items().isEmpty());
    store.add(record(QStringLiteral("nouveau"), 5 * 3600));
    EXPECT_EQ(store.items().size(), 1);
    // Purging removes nothing in such a run.
    EXPECT_EQ(store.purge(noon()), 0);
    EXPECT_EQ(store.items().size(), 1);
    store.remove(store.items().first().id);
    EXPECT_EQ(readFile(supportPath(QStringLiteral("history.json"))), damaged);
    EXPECT_EQ(readFile(supportPath(asideName())), QByteArray("earlier"));
}

TEST(HistoryFile, TheOlderRecentTextsBecomeRecordsInListOrderAtTheFirstStart)
{
    Prefs::setHistory({QStringLiteral("le plus récent"), QStringLiteral("le plus ancien")});
    // The older list holds its newest text first; the records keep that order, each dated at the
    // clock's noon, with no length or application.
    Store store(noonClock());
    ASSERT_EQ(store.items().size(), 2);
    const QStringList texts{QStringLiteral("le plus récent"), QStringLiteral("le plus ancien")};
    for (int i = 0; i < 2; ++i) {
        const Dictation &d = store.items().at(i);
        EXPECT_EQ(d.text, texts.at(i));
        EXPECT_EQ(d.raw, texts.at(i));
        EXPECT_EQ(d.date, noon());
        EXPECT_EQ(d.seconds, 0);
        EXPECT_TRUE(d.appName.isEmpty() && d.appPath.isEmpty());
        EXPECT_TRUE(d.succeeded());
        // Counted by the version that wrote the list: never counted again.
        EXPECT_FALSE(d.counts());
    }
    // The migrated records are written at once, and the older list itself is left as it was.
    EXPECT_EQ(history_file::decode(readFile(supportPath(QStringLiteral("history.json")))), store.items());
    EXPECT_EQ(Prefs::history(), texts);
}

TEST(HistoryFile, WithNoRecentTextsNoFileIsWritten)
{
    Store store(noonClock());
    EXPECT_TRUE(store.items().isEmpty());
    EXPECT_FALSE(QFile::exists(supportPath(QStringLiteral("history.json"))));
}

TEST(HistoryFile, TheMigrationRunsOncePerInstallationEvenWhenTheHistoryIsDeleted)
{
    Prefs::setHistory({QStringLiteral("ancien texte")});
    {
        Store first(noonClock());
        EXPECT_EQ(first.items().size(), 1);
    }
    ASSERT_TRUE(QFile::remove(supportPath(QStringLiteral("history.json"))));
    Prefs::remember(QStringLiteral("texte récent"));

    // Deleting the history and adding a new recent text does not bring the migration back, so no
    // record and no file come of it.
    Store second(noonClock());
    EXPECT_TRUE(second.items().isEmpty());
    EXPECT_FALSE(QFile::exists(supportPath(QStringLiteral("history.json"))));
}

TEST(HistoryFile, AnInstallationThatAlreadyHadAHistoryNeverMigrates)
{
    writeFile(supportPath(QStringLiteral("history.json")), QByteArray("[]"));
    {
        Store first(noonClock());
    }
    ASSERT_TRUE(QFile::remove(supportPath(QStringLiteral("history.json"))));
    Prefs::setHistory({QStringLiteral("ancien texte")});
    // A first start that found a history file counts as migrated, so texts added to the older list
    // later never become records.
    Store second(noonClock());
    EXPECT_TRUE(second.items().isEmpty());
}

TEST(HistoryFile, TheMigrationFlagLivesInTheSettingsItsListIsReadFrom)
{
    // With the demo defaults in use, the flag is read back through Prefs::d() and is absent from
    // the standard settings.
    Prefs::useDemoDefaults();
    {
        Store first(noonClock());
    }
    EXPECT_EQ(Prefs::d().boolean(history_file::migratedFlagKey()), true);
    EXPECT_FALSE(Prefs::standard().contains(history_file::migratedFlagKey()));
}

// A check's copy of a data folder is not the installation's history: opening it marks
// nothing, and the older texts still come over when the application opens its own folder.
TEST(HistoryFile, AStoreOnAnotherFolderLeavesTheSettingsAlone)
{
    Prefs::setHistory({QStringLiteral("ancien texte")});
    const QString copy = QDir::homePath() + QStringLiteral("/copie");
    ASSERT_TRUE(QDir().mkpath(copy));
    writeFile(
        copy + QStringLiteral("/history.json"), history_file::encode({record(QStringLiteral("copie"))}));
    // The store on the copy reads its single record and leaves the migration flag unset.
    Store::setSupportDir(copy);
    {
        Store onCopy(noonClock());
        EXPECT_EQ(onCopy.items().size(), 1);
    }
    EXPECT_FALSE(Prefs::standard().contains(history_file::migratedFlagKey()));

    // Back on the application's own folder, the older text becomes the one record and the flag is
    // set in the standard settings.
    Store::resetForTesting();
    Store own(noonClock());
    ASSERT_EQ(own.items().size(), 1);
    EXPECT_EQ(own.items().first().text, QStringLiteral("ancien texte"));
    EXPECT_EQ(Prefs::standard().boolean(history_file::migratedFlagKey()), true);
}

} // namespace
