#include "meeting/meeting_store.h"

#include "meeting/meeting_json.h"
#include "meeting/meeting_log.h"
#include "meeting/meetings_file.h"
#include "platform/folders.h"
#include "platform/shared_slot.h"
#include "store/file_writer.h"
#include "store/store.h"

#include <QFile>
#include <QMetaObject>

namespace {

platform::SharedSlot<MeetingStore> meetingStoreSlot;

QString meetingsFile()
{
    return Store::supportDir() + QStringLiteral("/meetings.json");
}

} // namespace

MeetingStore::MeetingStore(const platform::Clock &clock, QObject *parent)
    : QObject(parent)
    , file_(meetingsFile())
{
    // Another store of this process may still be writing the file read here.
    flush();
    const QString folder = Store::supportDir();
    platform::folders::ensurePrivateDir(folder);
    meetings_file::Opened opened = meetings_file::open(file_, folder, clock);
    items_ = std::move(opened.meetings);
    unreadable_ = opened.unreadable;
    // The damaged file is set aside: what was kept of it is written at once.
    if (opened.needsWrite)
        save();
}

MeetingStore::MeetingStore(QList<Meeting> preview, QObject *parent)
    : QObject(parent)
    , items_(std::move(preview))
    , file_(meetingsFile())
    , preview_(true)
{
}

MeetingStore::~MeetingStore()
{
    // The writer's reports name this store: none may come after it is gone.
    if (pending_->load() > 0)
        flush();
}

MeetingStore &MeetingStore::shared()
{
    return meetingStoreSlot.get([] { return std::make_unique<MeetingStore>(); });
}

void MeetingStore::install(std::unique_ptr<MeetingStore> store)
{
    meetingStoreSlot.install(std::move(store));
}

QString MeetingStore::dir()
{
    const QString support = Store::supportDir();
    const QString folder = support + QStringLiteral("/reunions");
    platform::folders::ensurePrivateDir(support);
    platform::folders::ensurePrivateDir(folder);
    return folder;
}

QString MeetingStore::micRecording(const QUuid &id)
{
    return dir() + u'/' + Meeting::idText(id) + QStringLiteral("-micro.m4a");
}

QString MeetingStore::soundRecording(const QUuid &id)
{
    return dir() + u'/' + Meeting::idText(id) + QStringLiteral("-son.m4a");
}

void MeetingStore::flush()
{
    store::FileWriter::shared().flush();
}

std::optional<Meeting> MeetingStore::find(const QUuid &id) const
{
    for (const Meeting &meeting : items_) {
        if (meeting.id == id)
            return meeting;
    }
    return std::nullopt;
}

void MeetingStore::upsert(const Meeting &meeting)
{
    auto found
        = std::find_if(items_.begin(), items_.end(), [&](const Meeting &m) { return m.id == meeting.id; });
    if (found != items_.end())
        *found = meeting;
    else
        items_.prepend(meeting);
    Q_EMIT itemsChanged();
    save();
}

bool MeetingStore::update(const Meeting &meeting)
{
    auto found
        = std::find_if(items_.begin(), items_.end(), [&](const Meeting &m) { return m.id == meeting.id; });
    if (found == items_.end())
        return false;
    *found = meeting;
    Q_EMIT itemsChanged();
    save();
    return true;
}

void MeetingStore::remove(const QUuid &id)
{
    const bool known
        = std::any_of(items_.cbegin(), items_.cend(), [&](const Meeting &m) { return m.id == id; });
    // The names come from a parsed id, never from text read in the file.
    if (known && !preview_) {
        QFile::remove(micRecording(id));
        QFile::remove(soundRecording(id));
    }
    if (items_.removeIf([&](const Meeting &m) { return m.id == id; }) > 0)
        Q_EMIT itemsChanged();
    save();
}

void MeetingStore::save()
{
    if (preview_)
        return;
    if (unreadable_) {
        reportSave(false);
        return;
    }
    pending_->fetch_add(1);
    store::FileWriter::shared().replace(
        file_, [items = items_] { return std::optional<QByteArray>(meeting_json::encodeFile(items)); },
        [this, pending = pending_](bool replaced) {
            // The store waits for its writes before it goes, so it is still there to be told.
            QMetaObject::invokeMethod(
                this, [this, replaced] { reportSave(replaced); }, Qt::QueuedConnection);
            pending->fetch_sub(1);
        });
}

void MeetingStore::reportSave(bool saved)
{
    saveFailing_ = !saved;
    if (saved)
        return;
    qCWarning(meetingLog).noquote() << QStringLiteral("Parlio : réunions non enregistrées : ") + file_;
    Q_EMIT saveFailed();
}
