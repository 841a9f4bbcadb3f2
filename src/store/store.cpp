#include "store/store.h"
#include "store/store_log.h"
#include "store/store_writes.h"

#include "platform/folder_taken_up.h"
#include "platform/folders.h"
#include "platform/private_file.h"
#include "platform/reset_registry.h"
#include "platform/shared_slot.h"
#include "store/history_file.h"
#include "store/kept_audio.h"
#include "store/purge.h"
#include "store/waiting_recordings.h"
#include "store/write_retries.h"

#include <QCoreApplication>
#include <QFile>
#include <QTimer>

namespace {

platform::SharedSlot<Store> storeSlot;
std::optional<QString> supportFolder;

// Read from the environment or set by a check: a test's folder is forgotten after it.
void noteSupportFolder()
{
    platform::resets::record(&supportFolder, [] { supportFolder.reset(); });
}

} // namespace

Store::Store(const platform::Clock &clock, QObject *parent)
    : QObject(parent)
    , clock_(&clock)
    , writes_(std::make_shared<StoreWrites>())
    , retries_(new store::WriteRetries({[this] { retryWrites(); }, [this] { writeFailingNow(); }}, this))
    , cleanupPeriodMs_(purge::periodMs)
{
    // Whatever is still being written when the application ends is finished first.
    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, [] { flush(); });

    // Another store of this process may still be writing the files read here.
    flush();

    const QString folder = supportDir();
    if (folder.isEmpty()) {
        // Nothing is read through a refused folder, nor written: the history lives in memory.
        refused_ = true;
        unreadable_ = true;
        refreshKeptAudioOff();
        return;
    }
    file_ = folder + QStringLiteral("/history.json");
    statsFile_ = folder + QStringLiteral("/stats.json");
    // Files written before they were made private from their first byte, or a crash's
    // temporaries, are dealt with before anything is read.
    for (const QString &path : {file_, statsFile_}) {
        platform::tightenPrivateFile(path);
        platform::removeLeftoverTemporaries(path);
    }

    history_file::Opened opened = history_file::open(file_, folder, *clock_);
    items_ = std::move(opened.records);
    unreadable_ = opened.unreadable;
    // Salvaged or migrated records are written before anything else happens: the file they
    // came from is already set aside or marked as migrated.
    if (opened.needsWrite && !unreadable_)
        fileWritten(file_, history_file::write(file_, items_));

    audioFiles_ = listAudio();
    refreshKeptAudioOff();
    loadStats();

    // Told on whichever thread found the folder deleted: handled here, on the store's own.
    platform::folders::TakenUp::followFilesOf(
        platform::folders::TakenUp::Root::Data, this, [this] { writeEverythingAgain(); });
    connect(&store::WaitingRecordings::shared(), &store::WaitingRecordings::written, this,
        &Store::recordingWritten);
}

Store::Store(QList<Dictation> preview, QSet<QString> audio, QObject *parent)
    : Store(std::move(preview), std::move(audio), platform::Clock::system(), parent)
{
}

Store::Store(QList<Dictation> preview, QSet<QString> audio, const platform::Clock &clock, QObject *parent)
    : QObject(parent)
    , clock_(&clock)
    , items_(std::move(preview))
    , audioFiles_(std::move(audio))
    , writes_(std::make_shared<StoreWrites>())
    , cleanupPeriodMs_(purge::periodMs)
{
    loadStats();
}

Store::~Store()
{
    // The writer's reports name this store: none may come after it is gone.
    if (!isPreview())
        flush();
}

Store &Store::shared()
{
    return storeSlot.get([] { return std::make_unique<Store>(); });
}

void Store::install(std::unique_ptr<Store> store)
{
    storeSlot.install(std::move(store));
}

void Store::resetForTesting()
{
    storeSlot.install(nullptr);
    platform::resets::forget(&supportFolder);
    supportFolder.reset();
}

QString Store::supportDir()
{
    if (!supportFolder) {
        supportFolder = platform::folders::supportDir();
        noteSupportFolder();
    }
    return *supportFolder;
}

void Store::setSupportDir(const QString &folder)
{
    supportFolder = folder;
    noteSupportFolder();
}

QString Store::audioDir()
{
    return kept_audio::folder(supportDir());
}

QString Store::keptAudioPath(const QString &name)
{
    const QString folder = audioDir();
    if (folder.isEmpty() || !kept_audio::isPlainName(name))
        return {};
    return folder + u'/' + name;
}

QSet<QString> Store::listAudio()
{
    return kept_audio::list(audioDir());
}

void Store::refreshKeptAudioOff()
{
    if (isPreview())
        return;
    QString off = kept_audio::refusal(supportDir());
    if (off == keptAudioOff_)
        return;
    keptAudioOff_ = std::move(off);
    Q_EMIT keptAudioOffChanged();
}

void Store::setRecovering(const QUuid &id, bool on)
{
    if (on)
        recovering_.insert(id);
    else
        recovering_.remove(id);
}

void Store::setItems(QList<Dictation> items)
{
    items_ = std::move(items);
    Q_EMIT itemsChanged();
}

void Store::setAudioFiles(QSet<QString> files)
{
    audioFiles_ = std::move(files);
    Q_EMIT audioFilesChanged();
}

void Store::recordChange(const QList<Dictation> &changed)
{
    clearShown();
    save();
    if (!statsFile_.isEmpty() && counted_)
        writeStats();
    QList<Dictation> counting;
    for (const Dictation &d : changed) {
        if (d.counts())
            counting.append(d);
    }
    share(counting);
}

bool Store::keptFileExists(const QString &name) const
{
    if (isPreview())
        return false;
    const QString path = keptAudioPath(name);
    return !path.isEmpty() && QFile::exists(path);
}

void Store::add(const Dictation &d)
{
    // The coordinator has just tried to keep its recording.
    refreshKeptAudioOff();
    QList<Dictation> items = items_;
    items.prepend(d);
    setItems(std::move(items));
    // Offered at once, while its copy is being written; not when that write failed already.
    if (d.audio && !audioFiles_.contains(*d.audio)
        && (isPreview() || !store::WaitingRecordings::shared().failed(*d.audio))) {
        QSet<QString> files = audioFiles_;
        files.insert(*d.audio);
        setAudioFiles(std::move(files));
    }
    if (d.counts())
        countIn(d);
    recordChange({d});
}

bool Store::update(const Dictation &d)
{
    if (deleted_.contains(d.id))
        return false;
    QList<Dictation> changed{d};
    QList<Dictation> items = items_;
    const auto found
        = std::find_if(items.begin(), items.end(), [&d](const Dictation &e) { return e.id == d.id; });
    if (found != items.end()) {
        const Dictation old = *found;
        changed.append(old);
        if (old.counts())
            countOut(old);
        clearShown();
        *found = d;
        setItems(std::move(items));
    } else {
        // Back by date: before the first record that is older, after equal dates.
        const auto before
            = std::find_if(items.begin(), items.end(), [&d](const Dictation &e) { return e.date < d.date; });
        items.insert(before, d);
        setItems(std::move(items));
        if (d.audio && !audioFiles_.contains(*d.audio) && keptFileExists(*d.audio)) {
            QSet<QString> files = audioFiles_;
            files.insert(*d.audio);
            setAudioFiles(std::move(files));
        }
    }
    if (d.counts())
        countIn(d);
    recordChange(changed);
    return true;
}

void Store::remove(const QUuid &id)
{
    const auto found
        = std::find_if(items_.cbegin(), items_.cend(), [&id](const Dictation &e) { return e.id == id; });
    if (found == items_.cend())
        return;
    deleted_.insert(id);
    // A copy: setItems() below replaces the list `found` points into.
    const Dictation gone = *found; // NOLINT(performance-unnecessary-copy-initialization)
    if (gone.audio) {
        removeKeptFile(*gone.audio);
        forgetRecording(*gone.audio);
        if (audioFiles_.contains(*gone.audio)) {
            QSet<QString> files = audioFiles_;
            files.remove(*gone.audio);
            setAudioFiles(std::move(files));
        }
    }
    QList<Dictation> items = items_;
    items.removeIf([&id](const Dictation &e) { return e.id == id; });
    setItems(std::move(items));
    if (gone.counts())
        countOut(gone);
    recordChange({gone});
}
