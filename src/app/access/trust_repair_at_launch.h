#pragma once

// Gives Parlio its Accessibility access at launch, once the tutorial is done: the first
// launch of an installed copy that finds the accessibility bus off turns it on (and notes
// "accessRepairDone" and "askedTrust" in the user's settings); a launch that finds it on
// only notes "accessRepairDone". A copy run from a build tree never changes the session.
namespace app {

void repairTrustAtLaunch();

} // namespace app
