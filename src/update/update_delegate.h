#pragma once

#include "update/feed_item.h"

#include <functional>

// How a check the user asked for ended when it showed no release.
enum class UserCheckResult {
    upToDate, // the feed holds nothing newer
    unreachable, // the feed could not be read
};

// What the update machinery tells the update manager, each call on the main thread.
class UpdateDelegate {
public:
    virtual ~UpdateDelegate() = default;
    virtual void foundValidUpdate(const FeedItem &item) = 0;
    virtual void foundNoUpdate() = 0;
    // An update was prepared to be installed when the program quits; `installNow` installs it
    // at once. The answer says whether the machinery may go ahead on its own.
    virtual bool willInstallOnQuit(const FeedItem &item, std::function<void()> installNow) = 0;
    // Whether the machinery should show a scheduled update in its own window.
    virtual bool shouldShowScheduledUpdate(const FeedItem &item, bool immediateFocus) = 0;
    // The machinery will (or will not) show the update itself.
    virtual void willHandleShowingUpdate(bool handle, const FeedItem &item, bool userInitiated) = 0;
    virtual void userGaveAttention(const FeedItem &item) = 0;
    // The session the machinery opened for an update ends.
    virtual void updateWillFinish() = 0;
    // A check the user asked for found nothing to show: say so, since the user waits for it.
    virtual void userCheckEnded(UserCheckResult result) = 0;
};
