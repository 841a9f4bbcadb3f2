#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>
#include <optional>

class QClipboard;
class QMimeData;

namespace platform {
class Clock;
}

// Follows the clipboard and remembers when the user last copied something of their own, so
// that a dictation made soon after a copy can work on the copied text. Parlio's own writes
// go through write() and never count as the user's copy.
//
// The clipboard has no change count of its own here: `changeCount()` is ours, raised on
// every QClipboard::changed(Clipboard) and at once on our own writes; `othersChangeCount()`
// counts only the changes that did not come through write().
class ClipboardWatch : public QObject {
    Q_OBJECT
public:
    // A recent copy stays recent this long.
    static constexpr qint64 recentSeconds = 180;

    ClipboardWatch(QClipboard *clipboard, const platform::Clock &clock);

    static ClipboardWatch &shared();
    static void install(std::unique_ptr<ClipboardWatch> watch);

    // Polls every second from now on.
    void start();
    // Looks at the clipboard once and records a new copy by the user.
    void poll();
    // The user's recent copy (at least 4 characters once trimmed, less than 180 s old,
    // still on the clipboard).
    std::optional<QString> recentText();
    // Marks the current clipboard as seen and drops the remembered copy.
    void forget();

    // Replaces the clipboard's contents with `data` (the clipboard takes it) and returns the
    // change count that the write made.
    qint64 write(QMimeData *data);

    QClipboard *clipboard() const { return clipboard_; }
    qint64 changeCount() const { return changes_; }
    qint64 othersChangeCount() const { return othersChanges_; }
    qint64 count() const { return count_; }
    void setCount(qint64 count) { count_ = count; }
    qint64 userCount() const { return userCount_; }
    void setUserCount(qint64 count) { userCount_ = count; }
    QDateTime changedAt() const { return changedAt_; }

private:
    // Password managers mark copies that must never be taken as the user's text: KDE's
    // password hint, and the concealed and transient types that KeePassXC and others set.
    bool concealed() const;

    QClipboard *clipboard_;
    const platform::Clock &clock_;
    qint64 changes_ = 0;
    qint64 othersChanges_ = 0;
    bool writing_ = false; // inside write(): the change is ours
    qint64 count_ = 0;
    qint64 userCount_ = -1;
    QDateTime changedAt_; // invalid: the distant past
    QTimer timer_;
};
