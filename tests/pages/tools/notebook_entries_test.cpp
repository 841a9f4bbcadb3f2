/*
 * Checks notebook::entriesOf and the NotebookEntries list model over a Store. Only dictations
 * whose note flag is true are kept, in store order, whatever their status. Each row tells whether
 * it opens or closes the card, and the model is bound with setStore. Adding to or removing from
 * the store reaches the model as single row inserts and removes with countChanged, without a
 * reset, and a null store leaves it empty.
 */
#include "pages/notebook_entries.h"
#include "store/snippet.h"
#include "store/store.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using notebook::NotebookEntries;

namespace {

// The note flag is optional so that the unset case can be tested beside true and false.
Dictation dictation(const QString &text, std::optional<bool> note, std::optional<QString> status = {})
{
    Dictation d;
    d.date = QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC);
    d.text = text;
    d.note = note;
    d.status = std::move(status);
    return d;
}

// Reads each row's DictationIdRole, giving the model's order as id text to compare with uuidText
// of the expected dictations.
QStringList idsOf(const NotebookEntries &model)
{
    QStringList ids;
    for (int row = 0; row < model.rowCount(); ++row)
        ids.append(model.data(model.index(row), NotebookEntries::DictationIdRole).toString());
    return ids;
}

TEST(NotebookEntriesTest, KeepsNotesInStoreOrderWhateverTheirStatus)
{
    const Dictation a = dictation(QStringLiteral("a"), true);
    const Dictation b = dictation(QStringLiteral("b"), false);
    const Dictation c = dictation(QStringLiteral("c"), std::nullopt);
    const Dictation d = dictation(QStringLiteral("d"), true, QStringLiteral("failed"));
    // Only note == true is kept: an unset note counts as no note, and a "failed" status does not
    // drop one.
    const QList<Dictation> entries = notebook::entriesOf({a, b, c, d});
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0], a);
    EXPECT_EQ(entries[1], d);
    EXPECT_TRUE(notebook::entriesOf({b, c}).isEmpty());
}

TEST(NotebookEntriesTest, RowsMarkTheEndsOfTheCard)
{
    const Dictation a = dictation(QStringLiteral("a"), true);
    const Dictation b = dictation(QStringLiteral("b"), true);
    const Dictation c = dictation(QStringLiteral("c"), true);
    Store store(QList<Dictation>{a, b, c}, {});
    NotebookEntries model;
    model.setStore(&store);
    ASSERT_EQ(model.count(), 3);
    // Per row, {first, last}: of three rows only row 0 is first and only row 2 is last; a single
    // row below is both.
    const bool expected[3][2] = {{true, false}, {false, false}, {false, true}};
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(model.data(model.index(row), NotebookEntries::FirstRole).toBool(), expected[row][0]) << row;
        EXPECT_EQ(model.data(model.index(row), NotebookEntries::LastRole).toBool(), expected[row][1]) << row;
    }
    EXPECT_EQ(idsOf(model), (QStringList{uuidText(a.id), uuidText(b.id), uuidText(c.id)}));

    Store single(QList<Dictation>{a}, {});
    // Pointing the model at another store replaces all its rows.
    model.setStore(&single);
    EXPECT_TRUE(model.data(model.index(0), NotebookEntries::FirstRole).toBool());
    EXPECT_TRUE(model.data(model.index(0), NotebookEntries::LastRole).toBool());
}

TEST(NotebookEntriesTest, FollowsTheStoreRowByRow)
{
    const Dictation older = dictation(QStringLiteral("older"), true);
    const Dictation plain = dictation(QStringLiteral("plain"), false);
    Store store(QList<Dictation>{plain, older}, {});
    NotebookEntries model;
    model.setStore(&store);
    ASSERT_EQ(model.count(), 1);

    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    QSignalSpy count(&model, &NotebookEntries::countChanged);

    // A new notebook dictation arrives on top: one row inserted at 0, nothing else redone.
    const Dictation fresh = dictation(QStringLiteral("fresh"), true);
    store.add(fresh);
    ASSERT_EQ(inserted.count(), 1);
    // rowsInserted carries (parent, first, last), so argument 1 is the first new row: 0 means the
    // top.
    EXPECT_EQ(inserted.first().at(1).toInt(), 0);
    EXPECT_EQ(idsOf(model), (QStringList{uuidText(fresh.id), uuidText(older.id)}));
    EXPECT_EQ(count.count(), 1);

    // A plain dictation changes nothing in the notebook.
    store.add(dictation(QStringLiteral("other"), false));
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_EQ(removed.count(), 0);

    // Deleting the older one removes its row only; the last one leaves an empty list.
    store.remove(older.id);
    ASSERT_EQ(removed.count(), 1);
    // Older sits below fresh, at row 1, so its removal reports row 1.
    EXPECT_EQ(removed.first().at(1).toInt(), 1);
    store.remove(fresh.id);
    EXPECT_EQ(model.count(), 0);
    EXPECT_EQ(reset.count(), 0);
    // One insert and two removals make three countChanged; the plain dictation added emitted none.
    EXPECT_EQ(count.count(), 3);
}

TEST(NotebookEntriesTest, NoStoreMeansNoEntries)
{
    NotebookEntries model;
    EXPECT_EQ(model.count(), 0);
    {
        Store store(QList<Dictation>{dictation(QStringLiteral("a"), true)}, {});
        model.setStore(&store);
        EXPECT_EQ(model.count(), 1);
        // Detached while the store still exists; the count then reads 0.
        model.setStore(nullptr);
    }
    EXPECT_EQ(model.count(), 0);
}

} // namespace
