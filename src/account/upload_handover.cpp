#include "account/upload_handover.h"

#include "platform/reset_registry.h"

#include <QNetworkReply>

#include <qcorosignal.h>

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
        if (total > 0 && sent >= total)
            done(reply);
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { done(reply); });
    connect(reply, &QObject::destroyed, this, [this, reply] { done(reply); });
}

void UploadHandover::done(const QNetworkReply *reply)
{
    if (!pending_.remove(reply) || !pending_.isEmpty())
        return;
    platform::resets::forget(this);
    Q_EMIT allSent();
}

QCoro::Task<> UploadHandover::sent(std::chrono::milliseconds limit)
{
    if (pending_.isEmpty())
        co_return;
    co_await qCoro(this, &UploadHandover::allSent, limit);
}
