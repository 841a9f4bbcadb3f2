/*
 * Checks the release feed and reports the result to the delegate. check() sets the checking flag,
 * and fetch() downloads the feed with time and size limits. The body is parsed, the time of the
 * check is stored, and the newest release after the running version is picked. The two public
 * entry points start a check only when none is running. A check started by the user also reports
 * its outcome through userCheckEnded() and opens the release page. The checking_ flag drives
 * updateInProgress(), canCheckForUpdates() and the canCheckForUpdatesChanged signal.
 */
#include "update/feed_update_controller.h"

#include "update/appcast.h"
#include "update/update_defaults.h"
#include "update/update_delegate.h"
#include "update/updater.h"

#include "platform/bounded_reply.h"
#include "platform/secure_address.h"
#include "platform/url_opener.h"
#include "store/defaults.h"
#include "store/prefs.h"
#include "store/reference_time.h"

#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>

#include <qcoronetworkreply.h>

#include <memory>

Q_LOGGING_CATEGORY(updateLog, "parlio.update")

const QString FeedUpdateController::lastCheckKey = QStringLiteral("lastUpdateCheck");

namespace {

// The transfer is aborted when no data arrives for this long.
constexpr int idleLimitMs = 30'000;
// Bounds the whole request, even when data keeps arriving slowly.
constexpr int overallLimitMs = 60'000;

} // namespace

FeedUpdateController::FeedUpdateController(
    QUrl feed, QString currentVersion, const platform::Clock &clock, QObject *parent)
    : UpdateController(parent)
    , feed_(std::move(feed))
    , currentVersion_(std::move(currentVersion))
    , clock_(clock)
    , network_(new QNetworkAccessManager(this))
{
    // A redirect could take the request to another host: only the same origin is followed.
    network_->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
}

FeedUpdateController::~FeedUpdateController() = default;

std::optional<QUrl> FeedUpdateController::configuredFeed()
{
    // The environment variable wins; the build's default applies only when the variable is unset
    // or empty.
    QByteArray text = qgetenv("PARLIO_UPDATE_FEED");
    if (text.isEmpty())
        text = QByteArray(PARLIO_UPDATE_FEED_DEFAULT);
    // A value that is only whitespace counts as unset.
    if (text.trimmed().isEmpty())
        return std::nullopt;
    const QUrl url(QString::fromUtf8(text.trimmed()));
    // A refused address is logged and gives no feed at all.
    if (!platform::isSecureAddress(url)) {
        qCWarning(updateLog).noquote()
            << QStringLiteral("Parlio : adresse des mises à jour refusée (HTTPS exigé) : ")
                + url.toDisplayString();
        return std::nullopt;
    }
    return url;
}

std::optional<QDateTime> FeedUpdateController::lastCheck() const
{
    const QVariant stored = Prefs::standard().value(lastCheckKey);
    bool ok = false;
    const double seconds = stored.toDouble(&ok);
    // A missing or non-numeric value gives no date instead of the reference epoch.
    if (!stored.isValid() || !ok)
        return std::nullopt;
    return reference_time::fromSeconds(seconds);
}

void FeedUpdateController::checkInBackground()
{
    // Ignored while a check is running; the task runs on its own with an empty continuation.
    if (!checking_)
        QCoro::connect(check(false), this, [] {});
}

void FeedUpdateController::checkForUpdates()
{
    if (!checking_)
        QCoro::connect(check(true), this, [] {});
}

void FeedUpdateController::setChecking(bool checking)
{
    // The signal is sent only when the flag actually changes.
    if (checking_ == checking)
        return;
    checking_ = checking;
    Q_EMIT canCheckForUpdatesChanged(!checking_);
}

QCoro::Task<platform::Outcome<QByteArray, QString>> FeedUpdateController::fetch()
{
    QNetworkRequest request(feed_);
    request.setTransferTimeout(idleLimitMs);
    // The reply is freed through deleteLater on every exit from the coroutine.
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> reply(
        network_->get(request), [](QNetworkReply *r) { r->deleteLater(); });
    // Read as it arrives and given up past the bound, whether or not it says its length.
    platform::BoundedReply bounded(*reply, maxFeedBytes);
    // The timer is the reply's child and goes with it. Its abort finishes the reply with an error,
    // so the await resumes and the error check below fails.
    auto *overall = new QTimer(reply.get());
    overall->setSingleShot(true);
    QObject::connect(overall, &QTimer::timeout, reply.get(), &QNetworkReply::abort);
    overall->start(overallLimitMs);
    co_await reply.get();
    // Checked before the error, so an oversized feed gets its own log line.
    if (bounded.tooLarge())
        co_return QStringLiteral("Parlio : flux des mises à jour trop long, ignoré");
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Any status other than 200, redirects included, counts as unreachable.
    if (reply->error() != QNetworkReply::NoError || status != 200)
        co_return QStringLiteral("Parlio : flux des mises à jour injoignable");
    co_return bounded.takeBody();
}

QCoro::Task<> FeedUpdateController::check(bool userInitiated)
{
    // The controller may be destroyed while the fetch is awaited; after that, no member is
    // touched.
    QPointer<FeedUpdateController> self(this);
    setChecking(true);
    const platform::Outcome<QByteArray, QString> body = co_await fetch();
    if (!self)
        co_return;
    // A failed fetch maps to no list, so unreachable and unreadable feeds take the same branch.
    const std::optional<QList<FeedItem>> items
        = body ? appcast::parse(*body) : std::optional<QList<FeedItem>>();
    if (!items) {
        // Unreachable or unreadable alike: nothing is known of the releases, so nothing is
        // cleared, and the look does not count as made.
        qCWarning(updateLog).noquote()
            << (body ? QStringLiteral("Parlio : flux des mises à jour illisible, ignoré") : body.failure());
        setChecking(false);
        if (userInitiated && delegate_)
            delegate_->userCheckEnded(UserCheckResult::unreachable);
        co_return;
    }
    // Reached only for a feed that parsed, even when it lists no release.
    Prefs::standard().setValue(lastCheckKey, reference_time::toSeconds(clock_.now()));
    const std::optional<FeedItem> found = appcast::newestAfter(*items, currentVersion_);
    // Cleared before the delegate calls, so the delegate already sees that a new check can start.
    setChecking(false);
    if (!delegate_)
        co_return;
    if (!found) {
        delegate_->foundNoUpdate();
        if (userInitiated)
            delegate_->userCheckEnded(UserCheckResult::upToDate);
        co_return;
    }
    delegate_->foundValidUpdate(*found);
    // This machinery has no window of its own: a quiet check always leaves the showing to
    // the update manager; a check the user asked for opens the release page.
    if (!userInitiated) {
        delegate_->willHandleShowingUpdate(false, *found, false);
        co_return;
    }
    showRelease(*found);
}

void FeedUpdateController::showRelease(const FeedItem &item)
{
    // With no delegate, the page still opens.
    if (delegate_)
        delegate_->willHandleShowingUpdate(true, item, true);
    openPage(item);
    if (delegate_)
        delegate_->updateWillFinish();
}

void FeedUpdateController::openPage(const FeedItem &item)
{
    // A release with no accepted page opens nothing.
    if (item.page.isValid())
        platform::UrlOpener::shared().open(item.page);
}
