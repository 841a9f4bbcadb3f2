#pragma once

#include "store/dictation.h"
#include "store/store.h"

#include <QAbstractListModel>
#include <QList>
#include <QPointer>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

namespace notebook {

// The notebook: the store's dictations whose `note` is true, in the store's order (newest
// first), whatever their status. Derived at every change of the store, never kept apart.
QList<Dictation> entriesOf(const QList<Dictation> &items);

// The notebook page's list over a history store. Rows keep their identity across changes
// (a dictation added above the others is inserted, a deleted one removed), so each row's
// view keeps its own passing state. Roles: `dictationId` (upper-case UUID text), `first`
// and `last` (the row is at an end of the list: the card's rounded ends, no divider above
// the first). Main thread only, like the store.
class NotebookEntries : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Store *store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role { DictationIdRole = Qt::UserRole + 1, FirstRole, LastRole };

    explicit NotebookEntries(QObject *parent = nullptr);

    Store *store() const { return store_; }
    void setStore(Store *store);
    int count() const { return static_cast<int>(ids_.size()); }
    const QList<QUuid> &ids() const { return ids_; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void storeChanged();
    void countChanged();

private:
    void refresh();

    QPointer<Store> store_;
    QList<QUuid> ids_;
};

} // namespace notebook
