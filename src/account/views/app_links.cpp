/*
 * Each link is resolved once against the site's base URL on first use and kept in a function-local
 * static.
 */
#include "account/views/app_links.h"

#include "store/app_info.h"

const QUrl &AppLinks::signup()
{
    static const QUrl url = AppInfo::site().resolved(QUrl(QStringLiteral("inscription/")));
    return url;
}

const QUrl &AppLinks::forgotPassword()
{
    static const QUrl url = AppInfo::site().resolved(QUrl(QStringLiteral("connexion/#oubli")));
    return url;
}
