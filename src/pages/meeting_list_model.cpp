/*
 * Lists the store's meetings as cards for QML, in the store's order. reload() copies the store's
 * items under a full reset, and data() derives each role's text from the meeting. The model also
 * tracks whether openId names a meeting still in the list (showsDetail), checking again both when
 * the id changes and after each reload. A click on a row becomes openRequested, carrying the
 * meeting's id text.
 */
#include "pages/meeting_list_model.h"

#include "pages/meeting_texts.h"

#include <algorithm>

MeetingListModel::MeetingListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

void MeetingListModel::setStore(MeetingStore *store)
{
    if (store_ == store)
        return;
    // Drops only the previous itemsChanged connection so the old store stops reloading this list.
    disconnect(storeItems_);
    store_ = store;
    if (store_)
        storeItems_ = connect(store_, &MeetingStore::itemsChanged, this, &MeetingListModel::reload);
    reload();
    Q_EMIT storeChanged();
}

void MeetingListModel::setOpenId(const QString &id)
{
    if (openId_ == id)
        return;
    openId_ = id;
    Q_EMIT openIdChanged();
    updateShowsDetail();
}

// A hundred meetings make a short list: each change of the store draws the cards again.
void MeetingListModel::reload()
{
    // The count is taken before the reset so countChanged fires only when the number of rows
    // differs.
    const int before = rowCount();
    beginResetModel();
    items_ = store_ ? store_->items() : QList<Meeting>{};
    endResetModel();
    if (rowCount() != before)
        Q_EMIT countChanged();
    // The open meeting may have left the store, so showsDetail is checked again.
    updateShowsDetail();
}

void MeetingListModel::updateShowsDetail()
{
    // An empty or unparseable id never shows the detail.
    const std::optional<QUuid> id = Meeting::parseId(openId_);
    const bool shows = id && std::any_of(items_.cbegin(), items_.cend(), [&](const Meeting &meeting) {
        return meeting.id == *id;
    });
    if (shows == showsDetail_)
        return;
    showsDetail_ = shows;
    Q_EMIT showsDetailChanged();
}

int MeetingListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(items_.size());
}

QVariant MeetingListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= items_.size())
        return {};
    const Meeting &meeting = items_.at(index.row());
    switch (role) {
    case IdRole:
        return Meeting::idText(meeting.id);
    case TitleRole:
        return meeting.displayTitle();
    case StatusRole:
        return meeting.status;
    case BadgeRole:
        return meeting_texts::badge(meeting.status);
    case BadgeToneRole:
        return meeting_texts::badgeTone(meeting.status);
    case MetaRole:
        return meeting_texts::meta(meeting);
    case AppPathRole:
        return meeting.appPath;
    case PreviewRole:
        return preview(meeting);
    case OpenItemsRole:
        return openItemsLine(meeting);
    default:
        return {};
    }
}

void MeetingListModel::open(int row)
{
    // Rows outside the list are ignored.
    if (row >= 0 && row < items_.size())
        Q_EMIT openRequested(Meeting::idText(items_.at(row).id));
}

QHash<int, QByteArray> MeetingListModel::roleNames() const
{
    return {
        {IdRole, "meetingId"},
        {TitleRole, "title"},
        {StatusRole, "status"},
        {BadgeRole, "badge"},
        {BadgeToneRole, "badgeTone"},
        {MetaRole, "meta"},
        {AppPathRole, "appPath"},
        {PreviewRole, "preview"},
        {OpenItemsRole, "openItems"},
    };
}

QString MeetingListModel::preview(const Meeting &meeting)
{
    // The preview is the first summary line, else the note, else an empty string.
    if (!meeting.summary.isEmpty())
        return meeting.summary.first();
    return meeting.note.value_or(QString());
}

QString MeetingListModel::openItemsLine(const Meeting &meeting)
{
    // Without actions the line stays empty rather than showing a zero count.
    if (meeting.actions.isEmpty())
        return {};
    // Counts the actions not done: 3 actions with 1 done give openItems(2).
    const auto open = std::count_if(meeting.actions.cbegin(), meeting.actions.cend(),
        [](const MeetingAction &action) { return !action.done; });
    return meeting_texts::openItems(int(open));
}
