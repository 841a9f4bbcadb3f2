#include "pages/history_model.h"

#include "pages/history_filter.h"
#include "platform/reset_registry.h"
#include "store/prefs.h"
#include "store/snippet.h"
#include "store/store.h"

#include <QSet>
#include <QTimer>

namespace {

constexpr std::chrono::milliseconds productSearchDelay{200};
std::chrono::milliseconds searchDelay = productSearchDelay;

} // namespace

HistoryModel::HistoryModel(QObject *parent)
    : QAbstractListModel(parent)
    , wait_(new QTimer(this))
{
    wait_->setSingleShot(true);
    connect(wait_, &QTimer::timeout, this, [this] { setApplied(query_); });
}

void HistoryModel::setSearchDelayForTesting(std::chrono::milliseconds delay)
{
    searchDelay = delay;
    platform::resets::record(&searchDelay, [] { searchDelay = productSearchDelay; });
}

void HistoryModel::setStore(Store *store)
{
    if (store_ == store)
        return;
    if (store_)
        store_->disconnect(this);
    store_ = store;
    if (store_) {
        connect(store_, &Store::itemsChanged, this, &HistoryModel::rebuild);
        // The page is being shown: its rows offer only the recordings on disk now, whatever
        // went since the store last looked (the data folder deleted by hand).
        store_->lookAgainAtRecordings();
    }
    rebuild();
    Q_EMIT storeChanged();
}

void HistoryModel::setQuery(const QString &query)
{
    if (query_ == query)
        return;
    query_ = query;
    Q_EMIT queryChanged();
    // A new keystroke restarts the wait; clearing the field shows everything at once.
    wait_->stop();
    if (query_.isEmpty())
        setApplied(QString());
    else
        wait_->start(searchDelay);
}

void HistoryModel::setApplied(const QString &applied)
{
    if (applied_ == applied)
        return;
    applied_ = applied;
    rebuild();
    Q_EMIT appliedChanged();
}

QString HistoryModel::emptyTitle() const
{
    return applied_.isEmpty() ? QStringLiteral("Rien depuis 2 heures") : QStringLiteral("Aucun résultat");
}

QString HistoryModel::emptyLine() const
{
    if (!applied_.isEmpty())
        return QStringLiteral("Essaie un autre mot.");
    return QStringLiteral("Maintiens ") + Prefs::hotkeyHint()
        + QStringLiteral(", parle, relâche : ta dictée apparaîtra ici.");
}

void HistoryModel::rebuild()
{
    QList<QUuid> ids;
    if (store_) {
        for (const Dictation &d : history_filter::filter(store_->history(), applied_))
            ids.append(d.id);
    }
    showIds(ids);
}

// Removes the rows that left, then puts the new ones in place. The store keeps its records
// in date order, so the rows that stay keep their order; should they not, the list starts
// afresh.
void HistoryModel::showIds(const QList<QUuid> &ids)
{
    const int before = int(ids_.size());
    const QSet<QUuid> wanted(ids.cbegin(), ids.cend());
    for (int row = int(ids_.size()) - 1; row >= 0; --row) {
        if (!wanted.contains(ids_.at(row))) {
            beginRemoveRows({}, row, row);
            ids_.removeAt(row);
            endRemoveRows();
        }
    }
    const QSet<QUuid> present(ids_.cbegin(), ids_.cend());
    QList<QUuid> staying;
    for (const QUuid &id : ids) {
        if (present.contains(id))
            staying.append(id);
    }
    if (staying != ids_) {
        beginResetModel();
        ids_ = ids;
        endResetModel();
    } else {
        for (int row = 0; row < ids.size(); ++row) {
            if (row < ids_.size() && ids_.at(row) == ids.at(row))
                continue;
            beginInsertRows({}, row, row);
            ids_.insert(row, ids.at(row));
            endInsertRows();
        }
    }
    // The first and last marks move with the ends of the list.
    if (!ids_.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(ids_.size()) - 1), {FirstRole, LastRole});
    if (before != ids_.size())
        Q_EMIT countChanged();
}

int HistoryModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(ids_.size());
}

QVariant HistoryModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= ids_.size())
        return {};
    switch (role) {
    case IdRole:
        return uuidText(ids_.at(index.row()));
    case FirstRole:
        return index.row() == 0;
    case LastRole:
        return index.row() == ids_.size() - 1;
    default:
        return {};
    }
}

QHash<int, QByteArray> HistoryModel::roleNames() const
{
    return {{IdRole, "dictationId"}, {FirstRole, "first"}, {LastRole, "last"}};
}
