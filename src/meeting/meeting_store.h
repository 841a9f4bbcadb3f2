#pragma once

#include "meeting/meeting.h"
#include "platform/clock.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

#include <atomic>
#include <memory>
#include <optional>

namespace store {
class WriteRetries;
}

// The meetings file "meetings.json" held in memory: every meeting, newest first. Lives on
// the main thread; each change shows at once and the whole file is then replaced on the
// background writer (store::FileWriter), so the main thread only hands over the list. A
// failed write is told through saveFailed(), so that nobody announces as kept a report that is
// not on disk; the meetings stay in memory and the file is written again a little later, when
// the data folder is taken up again and at the quit, like every file of the data folder
// (store::WriteRetries, told once in the log and the hub's notice, whose failing set says
// whether the file holds what memory does; store::SaveTrouble::writtenAgain() says when such a
// write succeeded). When the data folder is deleted, the file is written again into the folder
// held in its stead.
class MeetingStore : public QObject {
    Q_OBJECT

public:
    // Opens "meetings.json" of the current support folder; `clock` dates a damaged file set
    // aside and must outlive the store. With the support folder refused nothing is read and
    // every change is told as not saved.
    explicit MeetingStore(
        const platform::Clock &clock = platform::Clock::system(), QObject *parent = nullptr);
    // Holds `preview` and never reads, writes or deletes a file.
    explicit MeetingStore(QList<Meeting> preview, QObject *parent = nullptr);
    ~MeetingStore() override;

    // The shared store, opened on first use (main thread). A test or the screen generator
    // may install its own first.
    static MeetingStore &shared();
    static void install(std::unique_ptr<MeetingStore> store);

    // "reunions" in the support folder, where each meeting's two recordings lie: created
    // (private) on first use; a failure is left to those who use it. Empty when it or the
    // support folder is refused (a link, not a folder, another user's): no meeting is then
    // recorded, and nothing in it is read or removed.
    static QString dir();
    // Why meetings cannot be recorded, on one line for the panel ("Le dossier des réunions
    // est un lien"); empty while dir() is usable.
    static QString recordingsRefusal();
    // "<ID>-micro.m4a" (the user's microphone) and "<ID>-son.m4a" (the other participants)
    // in dir(); empty when dir() is.
    static QString micRecording(const QUuid &id);
    static QString soundRecording(const QUuid &id);
    // Removes what interrupted writes of "meetings.json" left beside it and makes the file
    // private: a store does it when it opens, and the launch whether or not one opens.
    static void tidyFile();
    // Waits until every write asked so far is done.
    static void flush();

    const QList<Meeting> &items() const { return items_; }
    std::optional<Meeting> find(const QUuid &id) const;
    // Where the file is; the same for a preview store, which never touches it.
    const QString &file() const { return file_; }
    bool isPreview() const { return preview_; }
    // The file could neither be read whole nor moved aside: nothing is written this run.
    bool unreadable() const { return unreadable_; }
    // The file does not hold what is in memory: its last write that finished failed (it waits
    // for its retries), or nothing is written this run (unreadable()).
    bool saveFailing() const;

    // Replaces the meeting with the same id where it stands, or puts it first; then saves.
    void upsert(const Meeting &meeting);
    // Replaces the meeting with the same id and saves. A meeting deleted meanwhile stays
    // deleted: nothing is saved and the answer is false.
    bool update(const Meeting &meeting);
    // Deletes a meeting's two recordings (a missing one is no matter) and the meeting, then
    // saves, also when no meeting has that id. (`delete` is a C++ keyword.)
    void remove(const QUuid &id);

Q_SIGNALS:
    void itemsChanged();
    // A change could not be written to the file; it lives in memory only.
    void saveFailed();

private:
    void save();
    // The retry: the file written again when its last write failed, on the writer.
    void writeIfFailing();
    // The quit's last try: the same here and now.
    void writeNowIfFailing();
    void reportSave(bool saved);

    QList<Meeting> items_;
    QString file_;
    bool preview_ = false;
    bool unreadable_ = false;
    // Owned by the store (its parent); none for a preview store, which writes nothing.
    store::WriteRetries *retries_ = nullptr;
    // Writes asked and not reported yet; the store waits for them before it goes.
    std::shared_ptr<std::atomic<int>> pending_ = std::make_shared<std::atomic<int>>(0);
};
