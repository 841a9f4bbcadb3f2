#include "pages/notebook_entries.h"

#include "store/snippet.h"
#include "store/store.h"

#include <QSet>

namespace notebook {

QList<Dictation> entriesOf(const QList<Dictation> &items)
{
    QList<Dictation> entries;
    for (const Dictation &d : items) {
        if (d.isNote())
            entries.append(d);
    }
    return entries;
}

NotebookEntries::NotebookEntries(QObject *parent)
    : QAbstractListModel(parent)
{
}

void NotebookEntries::setStore(Store *store)
{
    if (store_ == store)
        return;
    if (store_)
        disconnect(store_, nullptr, this, nullptr);
    store_ = store;
    if (store_) {
        connect(store_, &Store::itemsChanged, this, &NotebookEntries::refresh);
        // The page is being shown: its rows offer only the recordings on disk now, whatever
        // went since the store last looked (the data folder deleted by hand).
        store_->lookAgainAtRecordings();
    }
    refresh();
    Q_EMIT storeChanged();
}

void NotebookEntries::refresh()
{
    QList<QUuid> next;
    if (store_) {
        for (const Dictation &d : entriesOf(store_->items()))
            next.append(d.id);
    }
    if (next == ids_)
        return;
    const int before = count();

    // Rows that left, from the bottom up so the indices stay right.
    const QSet<QUuid> kept(next.cbegin(), next.cend());
    for (qsizetype row = ids_.size() - 1; row >= 0; --row) {
        if (kept.contains(ids_.at(row)))
            continue;
        beginRemoveRows({}, int(row), int(row));
        ids_.removeAt(row);
        endRemoveRows();
    }
    // Rows that arrived, at their place; what remains in the same order is left alone.
    const QSet<QUuid> present(ids_.cbegin(), ids_.cend());
    for (qsizetype row = 0; row < next.size(); ++row) {
        if (present.contains(next.at(row)))
            continue;
        beginInsertRows({}, int(row), int(row));
        ids_.insert(row, next.at(row));
        endInsertRows();
    }
    // A reordering (a record put back at another place) is rare: start the list again.
    if (ids_ != next) {
        beginResetModel();
        ids_ = next;
        endResetModel();
    }
    if (!ids_.isEmpty())
        Q_EMIT dataChanged(index(0), index(count() - 1), {FirstRole, LastRole});
    if (count() != before)
        Q_EMIT countChanged();
}

int NotebookEntries::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant NotebookEntries::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= count())
        return {};
    switch (role) {
    case DictationIdRole:
        return uuidText(ids_.at(index.row()));
    case FirstRole:
        return index.row() == 0;
    case LastRole:
        return index.row() == count() - 1;
    default:
        return {};
    }
}

QHash<int, QByteArray> NotebookEntries::roleNames() const
{
    return {{DictationIdRole, "dictationId"}, {FirstRole, "first"}, {LastRole, "last"}};
}

} // namespace notebook
