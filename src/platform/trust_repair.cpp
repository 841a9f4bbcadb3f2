#include "platform/trust_repair.h"

#include "platform/accessibility_bus.h"

namespace platform {

void TrustRepair::ask()
{
    AccessibilityBus &bus = AccessibilityBus::shared();
    if (!bus.isEnabled())
        bus.enable();
}

} // namespace platform
