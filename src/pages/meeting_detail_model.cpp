/*
 * Holds one meeting's detail for QML. reload() parses meetingId, looks the meeting up in the store
 * and hands its lines to the embedded lines model; it runs when the store or the id is set and on
 * each itemsChanged of the store. The read-only properties are derived from meeting_ on every read
 * and notify through `changed`. The view's own state (picked tab, copied mark, export problem,
 * search query) lives here, and the actions either act on the shown tab's Markdown or write back
 * through the store.
 */
#include "pages/meeting_detail_model.h"

#include "pages/history_clipboard.h"
#include "pages/meeting_texts.h"
#include "pages/save_picker.h"

#include "look/sounds.h"
#include "platform/file_reveal.h"
#include "platform/timeline.h"

#include <QSaveFile>

#include <chrono>

namespace {

// These keys are compared with the strings QML passes to pickTab.
const QString reportTab = QStringLiteral("report");
const QString linesTab = QStringLiteral("lines");

QString &initial()
{
    // One static value is shared by every instance; tab_ copies it at construction, so
    // setInitialTab affects only details built afterwards.
    static QString tab = linesTab;
    return tab;
}

constexpr std::chrono::milliseconds copiedFor{1500};

} // namespace

MeetingDetailModel::MeetingDetailModel(QObject *parent)
    : QObject(parent)
    , tab_(initial())
{
}

QString MeetingDetailModel::initialTab()
{
    return initial();
}

void MeetingDetailModel::setInitialTab(const QString &tab)
{
    initial() = tab;
}

void MeetingDetailModel::setStore(MeetingStore *store)
{
    if (store_ == store)
        return;
    // Drops only the itemsChanged connection made by the previous call, leaving other connections
    // from the old store in place.
    disconnect(storeItems_);
    store_ = store;
    if (store_)
        storeItems_ = connect(store_, &MeetingStore::itemsChanged, this, &MeetingDetailModel::reload);
    // Also runs when the store becomes null, so the meeting and its lines are cleared.
    reload();
    Q_EMIT storeChanged();
}

void MeetingDetailModel::setMeetingId(const QString &id)
{
    if (meetingId_ == id)
        return;
    meetingId_ = id;
    reload();
    Q_EMIT meetingIdChanged();
}

void MeetingDetailModel::setSteps(const QVariantMap &steps)
{
    if (steps_ == steps)
        return;
    steps_ = steps;
    Q_EMIT stepsChanged();
    // `changed` is emitted as well because progressText reads steps_.
    Q_EMIT changed();
}

void MeetingDetailModel::setQuery(const QString &query)
{
    if (query_ == query)
        return;
    query_ = query;
    // The lines model refilters itself; lineCount counts every line, so it needs no `changed`
    // here.
    lines_.setQuery(query);
    Q_EMIT queryChanged();
}

void MeetingDetailModel::reload()
{
    // An id that does not parse, or a missing store or meeting, leaves meeting_ empty and the
    // lines list empty.
    const std::optional<QUuid> id = Meeting::parseId(meetingId_);
    meeting_ = store_ && id ? store_->find(*id) : std::nullopt;
    lines_.setLines(meeting_ ? meeting_->lines : QList<MeetingLine>{});
    Q_EMIT changed();
}

QString MeetingDetailModel::shownTab() const
{
    // Without lines the report is forced, but tab_ is kept, so the picked tab returns once lines
    // arrive.
    if (!meeting_ || meeting_->lines.isEmpty())
        return reportTab;
    // Any key other than "report" shows the lines.
    return tab_ == reportTab ? reportTab : linesTab;
}

QString MeetingDetailModel::copyLabel() const
{
    if (copied_)
        return QStringLiteral("Copié");
    return shownTab() == reportTab ? QStringLiteral("Copier le compte rendu")
                                   : QStringLiteral("Copier la transcription");
}

QString MeetingDetailModel::title() const
{
    return meeting_ ? meeting_->displayTitle() : QString();
}

QString MeetingDetailModel::meta() const
{
    return meeting_ ? meeting_texts::meta(*meeting_) : QString();
}

QString MeetingDetailModel::status() const
{
    return meeting_ ? meeting_->status : QString();
}

bool MeetingDetailModel::processing() const
{
    return status() == meeting_status::processing;
}

bool MeetingDetailModel::failed() const
{
    return status() == meeting_status::failed;
}

QString MeetingDetailModel::note() const
{
    return meeting_ ? meeting_->note.value_or(QString()) : QString();
}

bool MeetingDetailModel::showsNote() const
{
    return meeting_ && meeting_->note && !processing();
}

QString MeetingDetailModel::progressText() const
{
    // Steps are keyed by the meeting's id text; a missing or empty step gives the text without
    // parentheses.
    const QString step = meeting_ ? steps_.value(Meeting::idText(meeting_->id)).toString() : QString();
    if (step.isEmpty())
        return QStringLiteral("Nimbo rédige le compte rendu…");
    return QStringLiteral("Nimbo rédige le compte rendu (") + step + QStringLiteral(")…");
}

bool MeetingDetailModel::reportEmpty() const
{
    // A missing meeting counts as an empty report.
    return !meeting_
        || (meeting_->summary.isEmpty() && meeting_->decisions.isEmpty() && meeting_->actions.isEmpty());
}

bool MeetingDetailModel::hasContent() const
{
    if (shownTab() == reportTab)
        return !reportEmpty();
    return meeting_ && !meeting_->lines.isEmpty();
}

QStringList MeetingDetailModel::summary() const
{
    return meeting_ ? meeting_->summary : QStringList();
}

QStringList MeetingDetailModel::decisions() const
{
    return meeting_ ? meeting_->decisions : QStringList();
}

QVariantList MeetingDetailModel::actionGroup(bool users) const
{
    QVariantList group;
    if (!meeting_)
        return group;
    // `index` is the position in the full actions list, not within the group, so
    // toggleAction(index) finds the same item.
    for (int i = 0; i < meeting_->actions.size(); ++i) {
        const MeetingAction &action = meeting_->actions.at(i);
        if (meeting_texts::isUsers(action) != users)
            continue;
        group.append(QVariantMap{
            {QStringLiteral("index"), i},
            {QStringLiteral("what"), action.what},
            {QStringLiteral("done"), action.done},
        });
    }
    return group;
}

QString MeetingDetailModel::lineCount() const
{
    // Counts every line, whatever the search.
    return QString::number(lines_.total()) + QStringLiteral(" lignes");
}

QString MeetingDetailModel::shownText() const
{
    if (!meeting_)
        return {};
    return shownTab() == reportTab ? meeting_->markdown() : meeting_->transcriptMarkdown();
}

QString MeetingDetailModel::exportName() const
{
    return meeting_ ? meeting_texts::exportFileName(*meeting_, shownTab() == reportTab) : QString();
}

void MeetingDetailModel::pickTab(const QString &key)
{
    // The tick and the copied reset depend on whether the key differs from the shown tab, which is
    // not always tab_.
    if (key != shownTab()) {
        look::Sounds::play(QStringLiteral("tick"), look::Sounds::tick());
        setCopied(false);
    }
    if (tab_ == key)
        return;
    tab_ = key;
    Q_EMIT tabChanged();
    Q_EMIT changed();
}

void MeetingDetailModel::copy()
{
    history_clipboard::putText(shownText());
    setCopied(true);
    // Each copy schedules its own end: the first one to come ends the mark.
    platform::Timeline::shared().after(copiedFor, this, [this] { setCopied(false); });
}

void MeetingDetailModel::toggleAction(int index)
{
    if (!store_ || !meeting_ || index < 0 || index >= meeting_->actions.size())
        return;
    // meeting_ itself is not edited; the ticked record comes back through reload when the store
    // publishes itemsChanged.
    Meeting ticked = *meeting_;
    ticked.actions[index].done = !ticked.actions[index].done;
    store_->upsert(ticked);
}

void MeetingDetailModel::askExport()
{
    if (!meeting_)
        return;
    // Clears an earlier failure before the picker opens.
    setExportProblem({});
    SavePicker::shared().ask(
        exportName(), QStringLiteral("Markdown (*.md)"), this, [this](std::optional<QString> path) {
            // An empty optional means the picker gave no path, so nothing is written.
            if (path)
                exportTo(*path);
        });
}

bool MeetingDetailModel::exportTo(const QString &path)
{
    if (!meeting_)
        return false;
    // QSaveFile writes to a temporary file and replaces the target only on commit(), so a failed
    // write leaves any existing file as it was.
    QSaveFile file(path);
    const QByteArray bytes = shownText().toUtf8();
    // The checks run in order: open, then a full-length write, then commit; the first failure
    // stops the rest.
    const bool written
        = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
    if (!written) {
        setExportProblem(QStringLiteral("L'export a échoué : le fichier n'a pas pu être écrit."));
        return false;
    }
    setExportProblem({});
    platform::FileReveal::shared().reveal(path);
    return true;
}

void MeetingDetailModel::removeFromStore()
{
    if (store_ && meeting_)
        store_->remove(meeting_->id);
}

void MeetingDetailModel::setCopied(bool copied)
{
    if (copied_ == copied)
        return;
    copied_ = copied;
    Q_EMIT copiedChanged();
    // Emitted because copyLabel depends on copied_.
    Q_EMIT changed(); // the copy button's label
}

void MeetingDetailModel::setExportProblem(const QString &problem)
{
    if (exportProblem_ == problem)
        return;
    exportProblem_ = problem;
    Q_EMIT exportProblemChanged();
}
