// Each test starts with fresh settings, a fresh history store, no shared tour and the
// theme's defaults and the hub's navigation made anew.
#include "hub/hub_nav.h"
#include "look/motion.h"
#include "look/theme.h"
#include "pages/sidebar_tour.h"
#include "store/prefs.h"
#include "store/store.h"

#include "fakes/fake_desktop_motion.h"
#include "support/temp_home.h"

namespace {

const bool registered = [] {
    test_support::onEachTest([] {
        Prefs::resetForTesting();
        Store::resetForTesting();
        tour::SidebarTour::resetForTesting();
        look::Theme::resetForTesting();
        look::Motion::force(std::nullopt);
        look::Motion::installDesktop(std::make_unique<fakes::FakeDesktopMotion>());
        hub::HubNav::install(nullptr);
    });
    return true;
}();

} // namespace
