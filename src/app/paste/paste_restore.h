#pragma once

#include "app/paste/clipboard_snapshot.h"

#include <QObject>

#include <chrono>
#include <functional>
#include <memory>

namespace platform {
class Timeline;
}

// Lends the clipboard to one paste and gives the user's contents back once the target has
// really read the text: no sooner than 1.0 s after the paste and 0.5 s after the last
// read, at most once, and only while the clipboard still holds our item.
//
// Two faults of the plain scheme are mended here:
// - a paste that starts while an earlier one still waits keeps the earlier paste's
//   original contents, so that the last restore brings back what the user had before the
//   first paste (not the first dictated text);
// - when nothing has read the text 3.0 s after the paste (no field had the focus), the
//   text stays on the clipboard for the user to paste by hand, and the caller is told so
//   (nobodyRead) that the user may be told too.
class PasteRestore : public QObject {
    Q_OBJECT
public:
    // What became of a text that nothing read by the last check.
    enum class Unread {
        keptOverUsers, // it stays on the clipboard in place of what the user had there
        kept, // it stays on the clipboard, which held nothing before
        lost, // somebody else wrote to the clipboard since: theirs stays
    };
    Q_ENUM(Unread)

    static constexpr std::chrono::milliseconds earliest{1000};
    static constexpr std::chrono::milliseconds afterLastRead{500};
    static constexpr std::chrono::milliseconds lastCheck{3000};

    explicit PasteRestore(platform::Timeline &timeline);
    ~PasteRestore() override;

    static PasteRestore &shared();
    static void install(std::unique_ptr<PasteRestore> restore);

    // Puts `text` on the clipboard as a lazily read item, runs `pressPaste` (which sends the
    // paste keys) and schedules the restore.
    void paste(const QString &text, const std::function<void()> &pressPaste);
    // Whether a paste still waits for its restore.
    bool waiting() const;

    // What the user had on the clipboard, for a caller about to overwrite it that puts it
    // back itself: a waiting paste's original contents while the clipboard still holds that
    // paste's item (that paste's restore then finds the clipboard changed and leaves it to the
    // caller), else the clipboard as it is now.
    struct Original {
        ClipboardSnapshot snapshot;
        bool wasUserCopy = false;
    };
    Original userContents() const;

Q_SIGNALS:
    // The target read the text of the latest paste (once per read).
    void textRead();
    // Nothing read the text of the latest paste by the last check.
    void nobodyRead(PasteRestore::Unread what);

private:
    struct Pending {
        Original original;
        qint64 ownCount = 0;
        qint64 startedMs = 0;
        int reads = 0;
        bool settled = false;
    };
    bool holdingOurItem() const;
    void onRead(const std::shared_ptr<Pending> &pending);
    void settle(const std::shared_ptr<Pending> &pending, bool restore);

    platform::Timeline &timeline_;
    std::shared_ptr<Pending> pending_;
};
