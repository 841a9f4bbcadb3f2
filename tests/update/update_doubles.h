#pragma once

#include "update/feed_item.h"
#include "update/update_controller.h"
#include "update/update_popup.h"

#include <QStringList>

#include <memory>

namespace update_doubles {

// A list of texts written as plain literals.
inline QStringList texts(std::initializer_list<const char *> items)
{
    QStringList out;
    for (const char *item : items)
        out << QString::fromUtf8(item);
    return out;
}

// The update machinery as a test drives it: it counts the checks it is asked for.
class FakeController final : public UpdateController {
public:
    int backgroundChecks = 0;
    int userChecks = 0;
    bool autoChecks = false;
    bool autoDownloads = false;
    std::optional<QDateTime> last;
    bool inProgress = false;
    bool canCheck = true;
    UpdateDelegate *delegate = nullptr;
    QList<FeedItem> shownReleases;

    void setDelegate(UpdateDelegate *d) override { delegate = d; }
    void setAutomaticallyChecks(bool on) override { autoChecks = on; }
    void setAutomaticallyDownloads(bool on) override { autoDownloads = on; }
    std::optional<QDateTime> lastCheck() const override { return last; }
    bool updateInProgress() const override { return inProgress; }
    bool canCheckForUpdates() const override { return canCheck; }
    void checkInBackground() override { ++backgroundChecks; }
    void checkForUpdates() override { ++userChecks; }
    void showRelease(const FeedItem &item) override { shownReleases.append(item); }
};

// What the pop-up was asked to show, shared with the test after the manager took it.
struct PopupLog {
    int shown = 0;
    bool visible = false;
    UpdatePopup::Content content;
    std::function<void()> install;
    std::function<void()> later;
};

class RecordingPopup final : public UpdatePopup {
public:
    explicit RecordingPopup(std::shared_ptr<PopupLog> log)
        : log_(std::move(log))
    {
    }
    void show(const Content &content, std::function<void()> onInstall, std::function<void()> onLater) override
    {
        ++log_->shown;
        log_->visible = true;
        log_->content = content;
        log_->install = std::move(onInstall);
        log_->later = std::move(onLater);
    }
    void hide() override { log_->visible = false; }
    bool isVisible() const override { return log_->visible; }

private:
    std::shared_ptr<PopupLog> log_;
};

} // namespace update_doubles
