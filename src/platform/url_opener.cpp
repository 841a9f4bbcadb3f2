#include "platform/url_opener.h"

#include "platform/shared_slot.h"

#include <QProcess>

namespace platform {

namespace {
SharedSlot<UrlOpener> urlOpenerSlot;
}

UrlOpener &UrlOpener::shared()
{
    return urlOpenerSlot.get([] { return std::make_unique<XdgUrlOpener>(); });
}

void UrlOpener::install(std::unique_ptr<UrlOpener> opener)
{
    urlOpenerSlot.install(std::move(opener));
}

bool XdgUrlOpener::open(const QUrl &url)
{
    // Only full addresses: a bare text starting with "-" would read as an option.
    if (!url.isValid() || url.scheme().isEmpty())
        return false;
    return QProcess::startDetached(QStringLiteral("xdg-open"), {QString::fromLatin1(url.toEncoded())});
}

} // namespace platform
