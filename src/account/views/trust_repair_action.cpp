/*
 * Forwards the views' request straight to the platform's trust repair.
 */
#include "account/views/trust_repair_action.h"

#include "platform/trust_repair.h"

void TrustRepairAction::ask()
{
    platform::TrustRepair::ask();
}
