#pragma once

#include "meeting/meeting_store.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The meetings page's cards: one row per meeting of `store`, in the store's order (newest
// first), with what its card shows. `openId` is the meeting the navigation names (its UUID
// text, "" for none); `showsDetail` tells whether the store holds it, so that a meeting
// named but missing (deleted meanwhile) shows the list.
class MeetingListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(MeetingStore *store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(QString openId READ openId WRITE setOpenId NOTIFY openIdChanged)
    Q_PROPERTY(bool showsDetail READ showsDetail NOTIFY showsDetailChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        TitleRole,
        StatusRole,
        BadgeRole,
        BadgeToneRole,
        MetaRole,
        AppPathRole,
        PreviewRole,
        OpenItemsRole,
    };

    explicit MeetingListModel(QObject *parent = nullptr);

    MeetingStore *store() const { return store_; }
    void setStore(MeetingStore *store);
    QString openId() const { return openId_; }
    void setOpenId(const QString &id);
    bool showsDetail() const { return showsDetail_; }
    int count() const { return rowCount(); }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // A card's click: asks for the detail of the meeting of `row` (openRequested with its id);
    // nothing for a row the model does not hold.
    Q_INVOKABLE void open(int row);

    // What a card previews: the first point of the summary, else the note, else "".
    static QString preview(const Meeting &meeting);
    // The card's open-items line, "" when the meeting has no action item.
    static QString openItemsLine(const Meeting &meeting);

Q_SIGNALS:
    void storeChanged();
    void openIdChanged();
    void showsDetailChanged();
    void countChanged();
    void openRequested(const QString &meetingId);

private:
    void reload();
    void updateShowsDetail();

    QPointer<MeetingStore> store_;
    QMetaObject::Connection storeItems_;
    QList<Meeting> items_;
    QString openId_;
    bool showsDetail_ = false;
};
