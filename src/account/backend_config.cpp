#include "account/backend_config.h"

#include "platform/secure_address.h"

#include "account/account_log.h"
#include "account/backend_defaults.h"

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
    if (url.isEmpty())
        qCWarning(accountLog).noquote()
            << QStringLiteral("Parlio : aucun backend configuré (PARLIO_BACKEND_URL)");
    else if (acceptable(url))
        config.url = url;
    else
        qCWarning(accountLog).noquote()
            << QStringLiteral("Parlio : adresse du backend refusée (HTTPS exigé) : ") + url.toDisplayString();
    config.key = environment("PARLIO_BACKEND_KEY", PARLIO_BACKEND_KEY_DEFAULT).trimmed();
    return config;
}

bool BackendConfig::acceptable(const QUrl &url)
{
    return platform::isSecureAddress(url);
}
