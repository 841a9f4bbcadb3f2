#pragma once

#include "update/feed_item.h"
#include "update/update_controller.h"

#include "platform/clock.h"
#include "platform/outcome.h"

#include <QUrl>

#include <qcorotask.h>

#include <functional>
#include <optional>

class QNetworkAccessManager;

// The update machinery of the Linux program: it reads the release feed over HTTPS and
// reports what it finds. It never downloads or runs anything: installing a release means
// opening its page in the browser, which is also what a check the user asked for shows
// when it finds a newer release.
class FeedUpdateController final : public UpdateController {
    Q_OBJECT
public:
    // Where the last successful look at the feed is kept (standard settings store,
    // seconds since 2001-01-01 UTC).
    static const QString lastCheckKey;
    // A release feed is a few kilobytes; a longer answer is given up as it arrives and not
    // believed.
    static constexpr qint64 maxFeedBytes = 1024 * 1024;

    // `currentVersion` is the running program's version; `clock` dates each look at the
    // feed and must outlive the controller.
    FeedUpdateController(QUrl feed, QString currentVersion,
        const platform::Clock &clock = platform::Clock::system(), QObject *parent = nullptr);
    ~FeedUpdateController() override;

    // The feed address the build or the environment (PARLIO_UPDATE_FEED) gives; none when
    // unset or not a secure address.
    static std::optional<QUrl> configuredFeed();

    void setDelegate(UpdateDelegate *delegate) override { delegate_ = delegate; }
    void setAutomaticallyChecks(bool on) override { automaticallyChecks_ = on; }
    // Nothing is ever downloaded: the flag is kept only so the setting round-trips.
    void setAutomaticallyDownloads(bool on) override { automaticallyDownloads_ = on; }
    std::optional<QDateTime> lastCheck() const override;
    bool updateInProgress() const override { return checking_; }
    bool canCheckForUpdates() const override { return !checking_; }
    void checkInBackground() override;
    void checkForUpdates() override;
    void showRelease(const FeedItem &item) override;

    // Runs one check to its end (the two public checks start one without waiting).
    QCoro::Task<> check(bool userInitiated);

private:
    // The feed's body, or the log line that says why there is none.
    QCoro::Task<platform::Outcome<QByteArray, QString>> fetch();
    void setChecking(bool checking);
    void openPage(const FeedItem &item);

    QUrl feed_;
    QString currentVersion_;
    const platform::Clock &clock_;
    UpdateDelegate *delegate_ = nullptr;
    bool automaticallyChecks_ = true;
    bool automaticallyDownloads_ = false;
    bool checking_ = false;
    QNetworkAccessManager *network_;
};
