#include "meeting/meeting_store.h"

#include "meeting/meeting_json.h"
#include "meeting/meeting_log.h"
#include "meeting/meetings_file.h"
#include "platform/folder_taken_up.h"
#include "platform/folders.h"
#include "platform/own_folder.h"
#include "platform/private_file.h"
#include "platform/shared_slot.h"
#include "store/file_writer.h"
#include "store/store.h"
#include "store/write_retries.h"

#include <QMetaObject>

namespace {

platform::SharedSlot<MeetingStore> meetingStoreSlot;

// Empty when the support folder is refused: nothing is read or written through it.
QString meetingsFile()
{
    const QString support = Store::supportDir();
    return support.isEmpty() ? QString() : support + QStringLiteral("/meetings.json");
}

// "Le dossier des réunions est un lien"…, for the panel's one line.
QString recordingsRefusalText(platform::folders::Refusal refusal, const QString &which, const QString &name)
{
    QString text = platform::folders::refusalReason(refusal, which, name);
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

} // namespace

MeetingStore::MeetingStore(const platform::Clock &clock, QObject *parent)
    : QObject(parent)
    , file_(meetingsFile())
    , retries_(new store::WriteRetries({[this] { writeIfFailing(); }, [this] { writeNowIfFailing(); }}, this))
{
    // Another store of this process may still be writing the file read here.
    flush();
    if (file_.isEmpty()) {
        // The support folder is refused: every change is told as not saved.
        unreadable_ = true;
        return;
    }
    tidyFile();
    meetings_file::Opened opened = meetings_file::open(file_, Store::supportDir(), clock);
    items_ = std::move(opened.meetings);
    unreadable_ = opened.unreadable;
    // The damaged file is set aside: what was kept of it is written at once.
    if (opened.needsWrite)
        save();
    // The data folder deleted: the file went with it, changed since or not, and is written
    // again, into the folder held in its stead or, while none is, into none (it waits for its
    // retries).
    platform::folders::TakenUp::followFilesOf(platform::folders::TakenUp::Root::Data, this, [this] {
        if (!unreadable_)
            save();
    });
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
    if (support.isEmpty() || !platform::folders::ensurePrivateDir(support))
        return {};
    const QString folder = support + QStringLiteral("/reunions");
    return platform::folders::ensurePrivateDir(folder) ? folder : QString();
}

QString MeetingStore::recordingsRefusal()
{
    const QString support = Store::supportDir();
    const QString supportPath = support.isEmpty() ? platform::folders::supportPath() : support;
    platform::folders::Refusal refusal = support.isEmpty() ? platform::folders::refusalOf(supportPath)
                                                           : platform::folders::claimFolder(support);
    if (support.isEmpty() && refusal == platform::folders::Refusal::None)
        refusal = platform::folders::Refusal::Unmade;
    // Named as the user knows it, a link of the user's own there with the folder it leads to.
    const QString named = platform::folders::refusedFolderName(supportPath);
    QString text = recordingsRefusalText(refusal, QStringLiteral("de Parlio « %1 »").arg(named), named);
    if (text.isEmpty())
        text = recordingsRefusalText(platform::folders::claimFolder(support + QStringLiteral("/reunions")),
            QStringLiteral("des réunions"), QStringLiteral("reunions"));
    return text;
}

QString MeetingStore::micRecording(const QUuid &id)
{
    const QString folder = dir();
    return folder.isEmpty() ? QString() : folder + u'/' + Meeting::idText(id) + QStringLiteral("-micro.m4a");
}

QString MeetingStore::soundRecording(const QUuid &id)
{
    const QString folder = dir();
    return folder.isEmpty() ? QString() : folder + u'/' + Meeting::idText(id) + QStringLiteral("-son.m4a");
}

void MeetingStore::tidyFile()
{
    const QString file = meetingsFile();
    if (file.isEmpty())
        return;
    // Written by this process only through the writer, which has nothing of it under way
    // once flushed: what is left beside it is an interrupted write's.
    flush();
    platform::removeLeftoverTemporaries(file);
    platform::tightenPrivateFile(file);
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
    // The names come from a parsed id, never from text read in the file; each is removed
    // through the folder, opened without following a link.
    if (known && !preview_) {
        if (const std::optional<platform::OwnFolder> folder = platform::OwnFolder::open(dir())) {
            folder->remove(Meeting::idText(id) + QStringLiteral("-micro.m4a"));
            folder->remove(Meeting::idText(id) + QStringLiteral("-son.m4a"));
        }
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

void MeetingStore::writeIfFailing()
{
    if (store::WriteRetries::failing(file_))
        save();
}

void MeetingStore::writeNowIfFailing()
{
    if (store::WriteRetries::failing(file_))
        reportSave(store::replaceFile(file_, meeting_json::encodeFile(items_)));
}

bool MeetingStore::saveFailing() const
{
    return unreadable_ || store::WriteRetries::failing(file_);
}

void MeetingStore::reportSave(bool saved)
{
    if (unreadable_) {
        // Nothing is written this run: no retry would change that.
        qCWarning(meetingLog).noquote() << QStringLiteral("Parlio : réunions non enregistrées : ")
                + (file_.isEmpty() ? QStringLiteral("dossier de Parlio refusé")
                                   : platform::folders::knownPath(file_));
        Q_EMIT saveFailed();
        return;
    }
    // Every meeting stays in memory, and the file is written again from there until it is.
    retries_->report(file_, saved, QStringLiteral("réunions non enregistrées, gardées en mémoire"));
    if (!saved)
        Q_EMIT saveFailed();
}
