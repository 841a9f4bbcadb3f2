// The history page's rows: filtering, the search wait, empty states and row identity.
#include "history_test_support.h"

#include "pages/history_model.h"
#include "store/prefs.h"
#include "store/store.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using historyTest::record;

namespace {

// Three records made 10, 5 and 1 minutes ago and given to the Store newest first; "Rapport" and
// "rapport" differ only in case, and "garage" appears once.
class HistoryModelTest : public testing::Test {
protected:
    HistoryModelTest()
    {
        const QDateTime now = QDateTime::currentDateTimeUtc();
        a = record(QStringLiteral("Premier jet du Rapport"), now.addSecs(-600));
        b = record(QStringLiteral("Appeler le garage"), now.addSecs(-300));
        c = record(QStringLiteral("rapport final envoyé"), now.addSecs(-60));
        store = std::make_unique<Store>(QList<Dictation>{c, b, a}, QSet<QString>{});
        model.setStore(store.get());
    }

    // Turns records into their ids in the given order, the form model.ids() is compared with.
    QList<QUuid> ids(std::initializer_list<Dictation> list)
    {
        QList<QUuid> out;
        for (const Dictation &d : list)
            out.append(d.id);
        return out;
    }

    Dictation a, b, c;
    std::unique_ptr<Store> store;
    HistoryModel model;
};

// FirstRole and LastRole mark only the ends of the list, and IdRole gives the id in the uuidText
// form.
TEST_F(HistoryModelTest, ListsTheHistoryNewestFirst)
{
    EXPECT_EQ(model.ids(), ids({c, b, a}));
    EXPECT_EQ(model.count(), 3);
    EXPECT_TRUE(model.data(model.index(0), HistoryModel::FirstRole).toBool());
    EXPECT_FALSE(model.data(model.index(0), HistoryModel::LastRole).toBool());
    EXPECT_TRUE(model.data(model.index(2), HistoryModel::LastRole).toBool());
    EXPECT_EQ(model.data(model.index(1), HistoryModel::IdRole).toString(), uuidText(b.id));
}

// Each setQuery restarts the search wait (shortened for tests), so three quick keystrokes apply
// only once, with the last text; "rap" then keeps c and a regardless of case, and the extra 100 ms
// shows no second apply follows.
TEST_F(HistoryModelTest, SearchAppliesOnceAfterTheLastKeystroke)
{
    QSignalSpy applied(&model, &HistoryModel::appliedChanged);
    model.setQuery(QStringLiteral("r"));
    model.setQuery(QStringLiteral("ra"));
    model.setQuery(QStringLiteral("rap"));
    EXPECT_EQ(model.applied(), QString()); // nothing before the wait
    EXPECT_EQ(model.count(), 3);

    ASSERT_TRUE(applied.wait(2000));
    EXPECT_EQ(applied.count(), 1);
    EXPECT_EQ(model.applied(), QStringLiteral("rap"));
    EXPECT_EQ(model.ids(), ids({c, a}));
    QTest::qWait(100);
    EXPECT_EQ(applied.count(), 1);
}

// Emptying the field applies at once, with no wait: both the applied text and the full list are
// back right after the call.
TEST_F(HistoryModelTest, ClearingTheFieldShowsEverythingAtOnce)
{
    QSignalSpy applied(&model, &HistoryModel::appliedChanged);
    model.setQuery(QStringLiteral("garage"));
    ASSERT_TRUE(applied.wait(2000));
    EXPECT_EQ(model.ids(), ids({b}));

    model.setQuery(QString());
    EXPECT_EQ(model.applied(), QString());
    EXPECT_EQ(model.ids(), ids({c, b, a}));
}

// Clearing while "garage" is still waiting drops that pending search, so once the wait has passed
// nothing was applied and all three rows remain.
TEST_F(HistoryModelTest, ClearingCancelsAPendingSearch)
{
    model.setQuery(QStringLiteral("garage"));
    model.setQuery(QString());
    QTest::qWait(150);
    EXPECT_EQ(model.applied(), QString());
    EXPECT_EQ(model.count(), 3);
}

// The two empty states differ: a search with no match asks for another word, while a store with no
// entries says nothing is there and names the key to hold, taken from Prefs::hotkeyHint.
TEST_F(HistoryModelTest, EmptyStatesTellNoHistoryFromNoResult)
{
    QSignalSpy applied(&model, &HistoryModel::appliedChanged);
    model.setQuery(QStringLiteral("zèbre"));
    ASSERT_TRUE(applied.wait(2000));
    EXPECT_EQ(model.count(), 0);
    EXPECT_EQ(model.emptyTitle(), QStringLiteral("Aucun résultat"));
    EXPECT_EQ(model.emptyLine(), QStringLiteral("Essaie un autre mot."));

    Store empty(QList<Dictation>{}, QSet<QString>{});
    HistoryModel fresh;
    fresh.setStore(&empty);
    EXPECT_EQ(fresh.emptyTitle(), QStringLiteral("Rien depuis 2 heures"));
    EXPECT_EQ(fresh.emptyLine(),
        QStringLiteral("Maintiens ") + Prefs::hotkeyHint()
            + QStringLiteral(", parle, relâche : ta dictée apparaîtra ici."));
}

// Store changes reach views as single row removals and insertions, never a reset, so rows already
// shown stay put; the new record is inserted at row 0 (the first-row argument of rowsInserted) and
// becomes the first.
TEST_F(HistoryModelTest, RowsStayInPlaceWhenOthersComeAndGo)
{
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);

    store->remove(b.id);
    EXPECT_EQ(model.ids(), ids({c, a}));
    Dictation d = record(QStringLiteral("Nouveau"), QDateTime::currentDateTimeUtc());
    store->add(d);
    EXPECT_EQ(model.ids(), ids({d, c, a}));
    EXPECT_TRUE(model.data(model.index(0), HistoryModel::FirstRole).toBool());

    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(inserted.count(), 1);
    // The assert stops the test before at(0) could read a missing signal.
    ASSERT_EQ(inserted.count(), 1);
    EXPECT_EQ(inserted.at(0).at(1).toInt(), 0);
}

// A record added while a search is applied goes through the same filter: "GARAGE" matches "garage"
// and lands above b as the newer entry.
TEST_F(HistoryModelTest, ANewRecordMatchingTheSearchAppears)
{
    QSignalSpy applied(&model, &HistoryModel::appliedChanged);
    model.setQuery(QStringLiteral("garage"));
    ASSERT_TRUE(applied.wait(2000));

    Dictation d = record(QStringLiteral("Le GARAGE a rappelé"), QDateTime::currentDateTimeUtc());
    store->add(d);
    EXPECT_EQ(model.ids(), ids({d, b}));
}

} // namespace
