/*
 * Drives the general section of the settings. Each action edits the page state set through setPage
 * and takes effect at once: the theme, registration at login, the pill, the tutorial and the tour.
 * setPage rewires the watches on the page's login-item object, so a change of its status or error
 * announces launchChanged again. The launch getters read that object afresh on each call, and
 * without a page they answer empty or false. replayTutorial and visitMenus run the window links in
 * a fixed order.
 */
#include "settings/settings_general.h"

#include "settings/settings_rows_pill_notice.h"

#include "look/sounds.h"
#include "look/theme.h"
#include "platform/url_opener.h"
#include "platform/xdg_autostart.h"
#include "store/defaults.h"
#include "store/prefs.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <QVariantMap>

namespace hub {

namespace {

// How long the tour waits for the main window to come to the front.
constexpr double tourDelay = 0.35;

// Calls the link only when it holds a target, so an empty link skips its step instead of throwing
// std::bad_function_call.
void run(const std::function<void()> &link)
{
    if (link)
        link();
}

} // namespace

SettingsGeneral::SettingsGeneral(QObject *parent)
    : QObject(parent)
{
}

void SettingsGeneral::setPage(SettingsPageState *page)
{
    // The same page again leaves nothing to rewire or announce.
    if (page == page_)
        return;
    // Both old connections are dropped first, so the previous page's login object no longer fires
    // launchChanged for this section.
    disconnect(statusWatch_);
    disconnect(errorWatch_);
    page_ = page;
    if (page_) {
        statusWatch_
            = connect(page_->launch(), &LaunchAtLogin::statusChanged, this, &SettingsGeneral::launchChanged);
        errorWatch_
            = connect(page_->launch(), &LaunchAtLogin::errorChanged, this, &SettingsGeneral::launchChanged);
    }
    // Both signals fire even when the new page is null, so the bindings fall back to an empty
    // help, an empty note and the switch off.
    Q_EMIT pageChanged();
    Q_EMIT launchChanged();
}

QVariantList SettingsGeneral::appearanceOptions()
{
    // Each entry is a map with "value", the raw mode that is stored and handed to the theme, and
    // "label", the text shown.
    const auto option = [](const char *value, const QString &label) {
        return QVariantMap{
            {QStringLiteral("value"), QString::fromLatin1(value)}, {QStringLiteral("label"), label}};
    };
    return {option("day", QStringLiteral("Clair")), option("night", QStringLiteral("Sombre")),
        option("auto", QStringLiteral("Auto"))};
}

QString SettingsGeneral::launchHelp(LaunchAtLogin::Status status)
{
    // notRegistered breaks out to the text after the switch, which also answers any status outside
    // the listed cases.
    switch (status) {
    case LaunchAtLogin::Status::enabled:
        return QStringLiteral("Activé : Parlio s'ouvre quand tu allumes ton ordinateur.");
    case LaunchAtLogin::Status::requiresApproval:
        return QStringLiteral("En attente : autorise Parlio dans les paramètres du système.");
    case LaunchAtLogin::Status::notFound:
        return QStringLiteral("Indisponible pour cette copie de Parlio.");
    case LaunchAtLogin::Status::notRegistered:
        break;
    }
    return QStringLiteral("Désactivé : tu ouvres Parlio toi-même.");
}

QString SettingsGeneral::launchNote(LaunchAtLogin::Status status, const QString &error)
{
    // An error wins over the status: requiresApproval together with an error shows the error, not
    // the approval notice.
    if (!error.isEmpty())
        return error;
    if (status == LaunchAtLogin::Status::requiresApproval)
        return QStringLiteral("Le système attend ton accord pour ouvrir Parlio au démarrage.");
    return {};
}

bool SettingsGeneral::launchOn() const
{
    // Only enabled counts as on, so requiresApproval reads off and toggleLaunch from there asks to
    // register again.
    return page_ && page_->launch()->status() == LaunchAtLogin::Status::enabled;
}

QString SettingsGeneral::launchHelp() const
{
    return page_ ? launchHelp(page_->launch()->status()) : QString();
}

QString SettingsGeneral::launchNote() const
{
    return page_ ? launchNote(page_->launch()->status(), page_->launch()->error()) : QString();
}

void SettingsGeneral::pickAppearance(const QString &value)
{
    if (!page_)
        return;
    page_->setAppearance(value);
    // A value the theme cannot read still lands in the page field, but the theme itself falls back
    // to Auto.
    look::Theme::setMode(look::Theme::fromRawValue(value).value_or(look::Theme::Mode::Auto));
    look::Sounds::play(QStringLiteral("done"), look::Sounds::done());
}

void SettingsGeneral::toggleLaunch()
{
    if (!page_)
        return;
    // Asks for the opposite of launchOn; the status or error the login object reports afterwards
    // reaches the rows through the two watches.
    page_->launch()->set(!launchOn());
}

void SettingsGeneral::openLoginItems()
{
    // Desktops keep no common settings page for the programs started at login; what they
    // all read is the autostart folder, where our entry lives. Made first, so the file
    // manager has something to open even before the first registration.
    const QString folder = QFileInfo(platform::XdgAutostart::filePath()).absolutePath();
    QDir().mkpath(folder);
    platform::UrlOpener::shared().open(QUrl::fromLocalFile(folder));
}

void SettingsGeneral::togglePill()
{
    if (!page_)
        return;
    // store writes the "pill" key and the page property together, and it refuses anything but a
    // Boolean, which !pill() always is. The notice is posted only after the store.
    page_->store(QStringLiteral("pill"), !page_->pill());
    PillNotice::shared().post();
}

void SettingsGeneral::resetPill()
{
    if (!page_)
        return;
    // Both stored keys are removed so neither a spot nor a position lingers; then the page's moved
    // flag is cleared and the notice is posted.
    Prefs::d().remove(QStringLiteral("pillSpot"));
    Prefs::d().remove(QStringLiteral("pillPosition"));
    page_->setPillMoved(false);
    PillNotice::shared().post();
}

void SettingsGeneral::setLinks(SettingsLinks *links)
{
    // The same links again means nothing to announce.
    if (links == links_)
        return;
    links_ = links;
    Q_EMIT linksChanged();
}

void SettingsGeneral::replayTutorial()
{
    if (!links_)
        return;
    // A copy: closing the settings window drops this section, and may drop its links.
    const GeneralLinks links = links_->links();
    // The tutorial restarts before the settings window closes and the main window comes forward.
    run(links.restartTutorial);
    run(links.closeSettingsWindow);
    run(links.showHubWindow);
}

void SettingsGeneral::visitMenus()
{
    if (!links_)
        return;
    // Copied for the same reason as in replayTutorial, since closing the settings window may drop
    // this section.
    const GeneralLinks links = links_->links();
    run(links.closeSettingsWindow);
    run(links.showHubWindow);
    // The tour gets the 0.35 second delay, so the main window shown just before has time to reach
    // the front; with no tour link, no tour starts.
    if (links.startTour)
        links.startTour(tourDelay);
}

} // namespace hub
