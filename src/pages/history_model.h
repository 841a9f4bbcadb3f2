#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QPointer>
#include <QString>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <chrono>

class QTimer;
#include "store/store.h"

// The rows of the history page: the store's history (newest first) filtered by the search
// in force. The search follows the field 200 ms after its last change, and at once when the
// field is emptied. Rows are kept, moved out and put in one by one as the store changes, so
// that a row keeps its passing states (check mark, recovery) while its dictation stays.
class HistoryModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Store *store READ store WRITE setStore NOTIFY storeChanged)
    // The text of the search field.
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    // The search text in force for the list.
    Q_PROPERTY(QString applied READ applied NOTIFY appliedChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY appliedChanged)
    Q_PROPERTY(QString emptyLine READ emptyLine NOTIFY appliedChanged)

public:
    enum Role { IdRole = Qt::UserRole + 1, FirstRole, LastRole };

    explicit HistoryModel(QObject *parent = nullptr);

    Store *store() const { return store_; }
    void setStore(Store *store);
    QString query() const { return query_; }
    void setQuery(const QString &query);
    QString applied() const { return applied_; }
    int count() const { return int(ids_.size()); }
    QString emptyTitle() const;
    QString emptyLine() const;

    // The ids listed, in order.
    const QList<QUuid> &ids() const { return ids_; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The search wait; tests shorten it.
    static void setSearchDelayForTesting(std::chrono::milliseconds delay);

Q_SIGNALS:
    void storeChanged();
    void queryChanged();
    void appliedChanged();
    void countChanged();

private:
    void setApplied(const QString &applied);
    void rebuild();
    void showIds(const QList<QUuid> &ids);

    QPointer<Store> store_;
    QString query_;
    QString applied_;
    QTimer *wait_;
    QList<QUuid> ids_;
};
