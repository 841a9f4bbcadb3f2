#include "account/backend.h"
#include "account/upload_handover.h"

#include "platform/bounded_reply.h"
#include "platform/reset_registry.h"
#include "platform/shared_slot.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QTimer>
#include <QUrlQuery>

#include <qcoronetworkreply.h>

#include <memory>

namespace {

std::optional<BackendConfig> &configSlot()
{
    static std::optional<BackendConfig> slot;
    return slot;
}

BackendLimits &limitsSlot()
{
    static BackendLimits slot;
    return slot;
}

void clearConfiguration()
{
    configSlot().reset();
    limitsSlot() = BackendLimits{};
}

// Read from the environment or set by the caller: a test's own backend is forgotten after it.
void noteConfigured()
{
    platform::resets::record(&configSlot(), clearConfiguration);
}

platform::SharedSlot<QNetworkAccessManager> &netSlot()
{
    // Never destroyed: the manager is dropped with the application object, which a slot
    // among the statics would outlive.
    static auto *const made = new platform::SharedSlot<QNetworkAccessManager>;
    return *made;
}

// Keeps no cookie: the backend is stateless and nothing should outlive the run.
class NoCookies final : public QNetworkCookieJar {
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    QList<QNetworkCookie> cookiesForUrl(const QUrl &) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie> &, const QUrl &) override { return false; }
};

// Ends the exchanges still under way when it goes while the application runs (a test's end):
// whoever waits for one resumes with nothing reached instead of waiting for ever. At the
// application's own end nothing is resumed any more: its services are going too.
class BackendNetwork final : public QNetworkAccessManager {
public:
    ~BackendNetwork() override
    {
        if (QCoreApplication::closingDown())
            return;
        for (QNetworkReply *reply : findChildren<QNetworkReply *>(Qt::FindDirectChildrenOnly))
            reply->abort();
    }
};

QUrl endpoint(const QString &path, const QueryItems &query)
{
    QUrl url = Backend::url();
    if (!url.isValid())
        return {};
    QString base = url.path();
    while (base.endsWith(u'/'))
        base.chop(1);
    url.setPath(base + u'/' + path);
    if (!query.isEmpty()) {
        QUrlQuery items;
        for (const auto &[name, value] : query)
            items.addQueryItem(name, value);
        url.setQuery(items);
    }
    return url;
}

BackendCall build(const QString &path, const QueryItems &query, const QJsonObject &body,
    const std::optional<QString> &token)
{
    QNetworkRequest request(endpoint(path, query));
    request.setTransferTimeout(static_cast<int>(Backend::limits().idle.count()));
    request.setRawHeader("apikey", Backend::config().key);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    if (token)
        request.setRawHeader("Authorization", "Bearer " + token->toUtf8());
    return {request, QJsonDocument(body).toJson(QJsonDocument::Compact), std::nullopt, nullptr};
}

} // namespace

const BackendConfig &Backend::config()
{
    auto &slot = configSlot();
    if (!slot) {
        slot = BackendConfig::fromEnvironment();
        noteConfigured();
    }
    return *slot;
}

void Backend::configure(BackendConfig config)
{
    configSlot() = std::move(config);
    noteConfigured();
}

BackendLimits Backend::limits()
{
    return limitsSlot();
}

void Backend::setLimits(BackendLimits limits)
{
    limitsSlot() = limits;
    noteConfigured();
}

void Backend::resetForTesting()
{
    platform::resets::forget(&configSlot());
    clearConfiguration();
}

QNetworkAccessManager &Backend::net()
{
    return netSlot().get([] {
        std::unique_ptr<QNetworkAccessManager> manager = std::make_unique<BackendNetwork>();
        manager->setCookieJar(new NoCookies(manager.get()));
        // A redirect would carry the key and the bearer token to another address.
        manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
        // Goes with the application object, before Qt itself does.
        if (QCoreApplication *app = QCoreApplication::instance())
            QObject::connect(app, &QObject::destroyed, manager.get(), [] { netSlot().install(nullptr); });
        return manager;
    });
}

void Backend::installNet(std::unique_ptr<QNetworkAccessManager> manager)
{
    netSlot().install(std::move(manager));
}

BackendCall Backend::login(const QString &email, const QString &password)
{
    return build(QStringLiteral("auth/v1/token"),
        {{QStringLiteral("grant_type"), QStringLiteral("password")}},
        {{QStringLiteral("email"), email}, {QStringLiteral("password"), password}}, std::nullopt);
}

BackendCall Backend::refresh(const QString &refreshToken)
{
    return build(QStringLiteral("auth/v1/token"),
        {{QStringLiteral("grant_type"), QStringLiteral("refresh_token")}},
        {{QStringLiteral("refresh_token"), refreshToken}}, std::nullopt);
}

BackendCall Backend::resend(const QString &email)
{
    return build(QStringLiteral("auth/v1/resend"), {},
        {{QStringLiteral("type"), QStringLiteral("signup")}, {QStringLiteral("email"), email}}, std::nullopt);
}

BackendCall Backend::verify(const QString &email, const QString &code)
{
    return build(QStringLiteral("auth/v1/verify"), {},
        {{QStringLiteral("type"), QStringLiteral("signup")}, {QStringLiteral("email"), email},
            {QStringLiteral("token"), code}},
        std::nullopt);
}

BackendCall Backend::request(const QString &path, const QueryItems &query, const QJsonObject &body,
    const std::optional<QString> &token)
{
    return build(path, query, body, token);
}

void BackendAbort::abort()
{
    aborted_ = true;
    Q_EMIT abortRequested();
}

QCoro::Task<BackendAnswer> Backend::send(BackendCall call)
{
    if (call.abort && call.abort->aborted())
        co_return BackendAnswer{};
    // `call` lives in this frame until the reply has finished: the upload device with it.
    QNetworkReply *posted
        = call.upload ? net().post(call.request, call.upload.get()) : net().post(call.request, call.body);
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> reply(
        posted, [](QNetworkReply *r) { r->deleteLater(); });
    // The network layer may still read the upload until the reply itself is gone (after an
    // abort, later than this frame): the reply keeps the device alive until then.
    if (call.upload)
        QObject::connect(reply.get(), &QObject::destroyed, [upload = call.upload] { Q_UNUSED(upload) });
    if (!call.body.isEmpty() || call.upload)
        UploadHandover::shared().follow(reply.get());
    // The idle limit rides on the request; this one bounds the whole exchange.
    auto *overall = new QTimer(reply.get());
    overall->setSingleShot(true);
    QObject::connect(overall, &QTimer::timeout, reply.get(), &QNetworkReply::abort);
    overall->start(call.limit.value_or(limits().total));
    if (call.abort)
        QObject::connect(call.abort.get(), &BackendAbort::abortRequested, reply.get(), &QNetworkReply::abort);

    // An answer that says it is, or turns out to be, larger than the caller takes is given up
    // at once rather than read to its end, and is never held whole while it arrives.
    platform::BoundedReply bounded(*reply, call.maxAnswerBytes);

    co_await reply.get();

    BackendAnswer answer;
    const QNetworkReply::NetworkError error = reply->error();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const bool cutShort
        = error == QNetworkReply::OperationCanceledError || error == QNetworkReply::TimeoutError;
    // Errors below 100 are the transport's: with a status already read, the body was cut off.
    const bool bodyBroken = error != QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied;
    if (status.isValid() && bounded.tooLarge()) {
        answer.reached = true;
        answer.status = status.toInt();
        answer.tooLarge = true;
    } else if (status.isValid() && !cutShort && bodyBroken) {
        answer.reached = true;
        answer.status = status.toInt();
    } else if (!cutShort && status.isValid()) {
        answer.reached = true;
        answer.status = status.toInt();
        answer.body = bounded.takeBody();
    } else if (error == QNetworkReply::NoError) {
        answer.reached = true;
        answer.body = bounded.takeBody();
    }
    answer.refused = !answer.reached && error == QNetworkReply::ConnectionRefusedError;
    co_return answer;
}
