#include "account/backend_config.h"

#include "account/account_log.h"
#include "account/backend_defaults.h"

#include <QHostAddress>

namespace {

QByteArray environment(const char *name, const char *fallback)
{
    const QByteArray value = qgetenv(name);
    return value.isEmpty() ? QByteArray(fallback) : value;
}

} // namespace

BackendConfig BackendConfig::fromEnvironment()
{
    BackendConfig config;
    const QUrl url(QString::fromUtf8(environment("PARLIO_BACKEND_URL", PARLIO_BACKEND_URL_DEFAULT)));
    if (acceptable(url))
        config.url = url;
    else
        qCWarning(accountLog).noquote()
            << QStringLiteral("Parlio : adresse du backend refusée (HTTPS exigé) : ") + url.toDisplayString();
    config.key = environment("PARLIO_BACKEND_KEY", PARLIO_BACKEND_KEY_DEFAULT).trimmed();
    return config;
}

bool BackendConfig::acceptable(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == u"https")
        return true;
    if (scheme != u"http")
        return false;
    const QString host = url.host().toLower();
    if (host == u"localhost")
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}
