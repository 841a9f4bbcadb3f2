#include "account/views/app_links.h"

namespace {

// The product's web site; the pages' paths are appended to it.
const QString site = QStringLiteral("https://parlio.fr/");

} // namespace

const QUrl &AppLinks::signup()
{
    static const QUrl url(site + QStringLiteral("inscription/"));
    return url;
}

const QUrl &AppLinks::forgotPassword()
{
    static const QUrl url(site + QStringLiteral("connexion/#oubli"));
    return url;
}
