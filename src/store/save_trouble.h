#pragma once

#include "platform/folders.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <memory>

namespace store {

// What of the user's data will not be kept, as a notice the hub shows.
//
// Files of the user's data (history, statistics, settings, session, meetings, the statistics
// sync's files, the recordings of dictations) that could not be written: what they should hold
// lives in memory only until a later try succeeds. Their owners (each through its
// WriteRetries) try again a little later (retryMs()) and when the folder is taken up again
// after a deletion, and every file still failing is tried once more at the quit (lastTry());
// what even that cannot write is lost, and said in the log with its name. The
// first failure of the run is told once, in the log and in the notice, which names the
// folders the files failing now are in; that part of the notice goes when every file is
// written again or when the user dismisses it, and is not shown again this run.
//
// A settings folder refused for the run: nothing is read from it (the settings start afresh)
// and nothing written, so no change of the run outlives it. Told with the reason the log gives,
// until the user dismisses it. Main thread only: writers on other threads report through it
// there.
class SaveTrouble : public QObject {
    Q_OBJECT
    // What to tell the user; empty when nothing is to be told.
    Q_PROPERTY(QString notice READ notice NOTIFY noticeChanged)

public:
    // Tries the failing files once more when the application is about to quit (lastTry()).
    SaveTrouble();

    // The shared instance, made on first use. A test may install its own.
    static SaveTrouble &shared();
    static void install(std::unique_ptr<SaveTrouble> trouble);
    // The shared instance when one was made; a success needs to tell nobody otherwise.
    static SaveTrouble *existing();

    // What a failing file holds, for the notice's words.
    enum class Kind {
        Changes, // the history, the statistics, the settings, the session, the meetings
        Recording, // a dictation's recording
    };

    // A write of `path` failed. True when the file was not failing already (the caller logs
    // the first failure of a file, not every retry). Its owner connects to lastChance() to be
    // asked once more at the quit.
    bool failed(const QString &path, Kind kind = Kind::Changes);
    // A write of `path` succeeded.
    void written(const QString &path);
    // `path` is not to be written any more (a recording whose record went).
    void dropped(const QString &path);
    bool failing(const QString &path) const { return failing_.contains(path); }
    // The settings folder `folder` was refused for the run, for `refusal`: told through the
    // shared instance, named as the log names it (the user's own link there with the folder it
    // leads to, which the reason is about). Any thread.
    static void settingsRefused(const QString &folder, platform::folders::Refusal refusal);

    QString notice() const;
    // The user has read the notice: it stays hidden for the rest of the run.
    Q_INVOKABLE void dismiss();

    // The quit, one more chance to write: what the writes under way and the folders taken up
    // (or gone) set off is finished first, then every file still failing is written once more
    // by its owner (lastChance()), and what that sets off is finished too: a folder taken up
    // by the last try receives every file its owners hold. What still fails is said in the
    // log with its name. Run when the application is about to quit.
    void lastTry();
    // Every file still failing is written once more, whatever its retry's timer says, by its
    // owner, here and now (lastChance()); what still fails is said in the log with its name.
    // Nothing queued for this thread is taken in: for an end that cannot run anything that
    // would draw (the display gone).
    void writeFailingOnceMore();

    // How long a file whose write failed waits before it is written again.
    int retryMs() const { return retryMs_; }
    void setRetryMs(int ms) { retryMs_ = ms; }

Q_SIGNALS:
    void noticeChanged();
    // The owners of the failing files write them at once, on this thread, and report the
    // outcome before returning (failed() or written()).
    void lastChance();
    // `path`, which was failing, was written: it holds what memory does again.
    void writtenAgain(const QString &path);

private:
    // Until a round of it tells nothing new: the writer finishes what it was asked, then the
    // reports it sent to this thread and the news of folders taken up or gone are taken in,
    // which may ask for more writes.
    void settle();
    void nameTheLost() const;
    // The folders named by the notice, from the files failing now.
    void nameFailingFolders();
    QString unwrittenNote() const;
    QString refusedSettingsNote() const;

    // The failing files, and what each holds.
    QHash<QString, Kind> failing_;
    // The same files, in the order they started to fail: the notice names their folders so.
    QStringList failingOrder_;
    // The folders named by the notice, as the user knows them.
    QStringList folders_;
    bool dismissed_ = false;
    // The refused settings folder as the log names it; empty while none is.
    QString refusedSettings_;
    platform::folders::Refusal settingsRefusal_ = platform::folders::Refusal::None;
    bool refusalDismissed_ = false;
    int retryMs_ = 30000;
};

} // namespace store
