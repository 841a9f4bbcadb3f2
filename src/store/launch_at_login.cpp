/*
 * Mirrors the login item's registration for the settings toggle. Status comes from the platform
 * item only while the install location reports an installed copy, and is notFound otherwise. set()
 * and applyDefaultIfNeeded() change the registration and then call refresh(), so status follows
 * each change. setStatus() and setError() emit only when the value differs. One shared instance
 * lives in a slot, built on first use from the platform's shared objects unless install() put
 * another there.
 */
#include "store/launch_at_login.h"

#include "store/defaults.h"
#include "store/prefs.h"

#include "platform/install_location.h"
#include "platform/login_item.h"
#include "platform/shared_slot.h"

namespace {

platform::SharedSlot<LaunchAtLogin> launchAtLoginSlot;

LaunchAtLogin::Status fromPlatform(platform::LoginItem::Status status)
{
    using S = platform::LoginItem::Status;
    switch (status) {
    case S::notRegistered:
        return LaunchAtLogin::Status::notRegistered;
    case S::enabled:
        return LaunchAtLogin::Status::enabled;
    case S::requiresApproval:
        return LaunchAtLogin::Status::requiresApproval;
    case S::notFound:
        return LaunchAtLogin::Status::notFound;
    }
    // Reached only for a value outside the listed ones, which is then reported as notFound.
    return LaunchAtLogin::Status::notFound;
}

} // namespace

LaunchAtLogin::LaunchAtLogin(platform::InstallLocation &location, platform::LoginItem &item, QObject *parent)
    : QObject(parent)
    , location_(location)
    , item_(item)
{
    // Read at construction, so status holds the platform's state before any call.
    refresh();
}

LaunchAtLogin &LaunchAtLogin::shared()
{
    return launchAtLoginSlot.get([] {
        return std::make_unique<LaunchAtLogin>(
            platform::InstallLocation::shared(), platform::LoginItem::shared());
    });
}

void LaunchAtLogin::install(std::unique_ptr<LaunchAtLogin> instance)
{
    launchAtLoginSlot.install(std::move(instance));
}

QString LaunchAtLogin::notInstalledMessage()
{
    return QStringLiteral("Parlio doit être lancé depuis le dossier où il est installé.");
}

QString LaunchAtLogin::refusedMessage()
{
    return QStringLiteral("Le système a refusé ce réglage. Tu peux l'ajouter à la main dans "
                          "les paramètres du système.");
}

void LaunchAtLogin::refresh()
{
    setStatus(location_.installed() ? fromPlatform(item_.status()) : Status::notFound);
}

void LaunchAtLogin::set(bool on)
{
    // Cleared first, so a success after a failure shows no stale message; a failure sets it again
    // below.
    setError({});
    if (!location_.installed()) {
        setError(notInstalledMessage());
        return;
    }
    const bool done = on ? item_.registerItem() : item_.unregisterItem();
    if (!done)
        setError(refusedMessage());
    // Read back even on failure: the status shown is what the platform reports, not what was
    // asked.
    refresh();
}

void LaunchAtLogin::applyDefaultIfNeeded(bool testing)
{
    Q_UNUSED(testing)
    if (!location_.installed())
        return;
    store::Defaults &standard = Prefs::standard();
    if (standard.boolean(defaultAppliedKey()).value_or(false))
        return;
    // Marked first: the registration below is tried at most once per installation.
    standard.setValue(defaultAppliedKey(), true);
    if (item_.status() != platform::LoginItem::Status::enabled)
        item_.registerItem(); // a refusal here is not the user's doing: no message
    refresh();
}

void LaunchAtLogin::setStatus(Status status)
{
    if (status == status_)
        return;
    status_ = status;
    Q_EMIT statusChanged();
}

void LaunchAtLogin::setError(const QString &error)
{
    if (error == error_)
        return;
    error_ = error;
    Q_EMIT errorChanged();
}
