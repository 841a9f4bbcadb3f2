/*
 * Serves the about section its fixed texts and actions: the version line built from AppInfo, the
 * five links as {title, url} maps, and calls that report a problem, open an address or copy the
 * diagnostics. copyDiagnostics is the one that touches state: it sets the page's copied flag and
 * has Timeline clear it after copiedMs.
 */
#include "settings/settings_about.h"

#include "settings/settings_page_state.h"

#include "platform/timeline.h"
#include "platform/url_opener.h"
#include "store/app_info.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>
#include <QVariantMap>

namespace hub {

QString AboutSection::versionLine()
{
    return QStringLiteral("Version ") + AppInfo::version() + QStringLiteral(" (build ") + AppInfo::build()
        + u')';
}

QString AboutSection::supportAddress()
{
    return AppInfo::supportAddress();
}

QVariantList AboutSection::links()
{
    const std::pair<const char *, QUrl> rows[] = {
        {"Mentions légales", AppInfo::legal()},
        {"Confidentialité", AppInfo::privacy()},
        {"Licence d'utilisation", AppInfo::license()},
        {"Site", AppInfo::site()},
        {"Discord", AppInfo::discord()},
    };
    QVariantList out;
    // The titles are UTF-8 literals with accents, hence QString::fromUtf8.
    for (const auto &[title, url] : rows)
        out.append(
            QVariantMap{{QStringLiteral("title"), QString::fromUtf8(title)}, {QStringLiteral("url"), url}});
    return out;
}

void AboutSection::reportProblem()
{
    AppInfo::reportProblem();
}

void AboutSection::copyDiagnostics(SettingsPageState *page)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(AppInfo::diagnostics());
    // Without a page the diagnostics still reach the clipboard; only the label switch is skipped.
    if (!page)
        return;
    page->setCopied(true);
    // The return is tied to the page's state, not to the view: it happens even if the
    // section is no longer shown.
    QPointer<SettingsPageState> state(page);
    // The QPointer keeps the callback from touching a page that has already been destroyed.
    platform::Timeline::shared().after(std::chrono::milliseconds(copiedMs), page, [state] {
        if (state)
            state->setCopied(false);
    });
}

void AboutSection::open(const QUrl &address)
{
    platform::UrlOpener::shared().open(address);
}

} // namespace hub
