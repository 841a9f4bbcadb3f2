/*
 * Decides at most once per user whether to ask for the accessibility bus at launch, and records
 * the outcome in the standard preferences.
 */
#include "app/access/trust_repair_at_launch.h"

#include "platform/accessibility_bus.h"
#include "platform/install_location.h"
#include "platform/trust_repair.h"
#include "store/defaults.h"
#include "store/prefs.h"

namespace app {

void repairTrustAtLaunch()
{
    store::Defaults &settings = Prefs::standard();
    const QString repairDone = QStringLiteral("accessRepairDone");
    // A bus found enabled marks the repair done, so a later launch that finds it off does not ask.
    if (platform::AccessibilityBus::shared().isEnabled()) {
        settings.setValue(repairDone, true);
        return;
    }
    if (!platform::InstallLocation::shared().installed())
        return;
    if (settings.boolean(repairDone) == true)
        return;
    settings.setValue(repairDone, true);
    settings.setValue(QStringLiteral("askedTrust"), true);
    platform::TrustRepair::ask();
}

} // namespace app
