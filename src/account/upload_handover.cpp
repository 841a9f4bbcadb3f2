/*
 * Tracks the replies whose request body is still going out and runs waiting work once none is
 * left. follow counts a reply out on the first of full upload, finish or destruction; whenSent
 * runs its callback once, on allSent or at the time limit.
 */
#include "account/upload_handover.h"

#include "platform/reset_registry.h"

#include <QNetworkReply>
#include <QTimer>

#include <memory>

UploadHandover &UploadHandover::shared()
{
    static UploadHandover instance;
    return instance;
}

void UploadHandover::follow(QNetworkReply *reply)
{
    if (pending_.isEmpty())
        platform::resets::record(this, [this] { pending_.clear(); });
    pending_.insert(reply);
    connect(reply, &QNetworkReply::uploadProgress, this, [this, reply](qint64 sent, qint64 total) {
        // A total of 0 or -1 (unknown) never counts as sent here; finished or destroyed ends the
        // reply instead.
        if (total > 0 && sent >= total)
            done(reply);
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { done(reply); });
    connect(reply, &QObject::destroyed, this, [this, reply] { done(reply); });
}

void UploadHandover::done(const QNetworkReply *reply)
{
    // Each reply can call this up to three times; remove fails after the first, so only the call
    // that empties the set emits.
    if (!pending_.remove(reply) || !pending_.isEmpty())
        return;
    platform::resets::forget(this);
    Q_EMIT allSent();
}

void UploadHandover::whenSent(QObject *context, std::chrono::milliseconds limit, std::function<void()> then)
{
    auto pendingCall = std::make_shared<std::function<void()>>(std::move(then));
    auto connection = std::make_shared<QMetaObject::Connection>();
    const auto callOnce = [pendingCall, connection] {
        QObject::disconnect(*connection);
        // exchange empties the stored call, so whichever of the signal and the timer comes second
        // does nothing.
        if (const std::function<void()> call = std::exchange(*pendingCall, {}))
            call();
    };
    if (pending_.isEmpty()) {
        QMetaObject::invokeMethod(context, callOnce, Qt::QueuedConnection);
        return;
    }
    // Queued: the last body is reported from inside the network reply's own signal.
    *connection = connect(this, &UploadHandover::allSent, context, callOnce, Qt::QueuedConnection);
    QTimer::singleShot(limit, context, callOnce);
}
