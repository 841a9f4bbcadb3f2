#pragma once

#include "update/feed_item.h"

#include <QDateTime>
#include <QObject>

#include <optional>

class UpdateDelegate;

// The update machinery the update manager drives: its two settings, when it last looked,
// whether it can look now, and the two kinds of check. It reports what it finds to its
// delegate.
class UpdateController : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual void setDelegate(UpdateDelegate *delegate) = 0;
    virtual void setAutomaticallyChecks(bool on) = 0;
    virtual void setAutomaticallyDownloads(bool on) = 0;
    virtual std::optional<QDateTime> lastCheck() const = 0;
    virtual bool updateInProgress() const = 0;
    virtual bool canCheckForUpdates() const = 0;
    // A quiet check: what it finds goes to the delegate, which decides what the user sees.
    virtual void checkInBackground() = 0;
    // A check the user asked for: the machinery shows its outcome itself.
    virtual void checkForUpdates() = 0;
    // Shows a release it found earlier, as a check the user asked for would, without
    // looking at the feed again (so it works while the feed is down).
    virtual void showRelease(const FeedItem &item) = 0;

Q_SIGNALS:
    void canCheckForUpdatesChanged(bool canCheck);
};
