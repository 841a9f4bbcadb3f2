// Each test starts with fresh settings, the backend configuration read anew, the theme's
// defaults, no demonstration identity, and in-memory doubles of the keyring, the machine
// id, the browser and the accessibility bus.
#include "account/account.h"
#include "account/backend.h"
#include "account/device.h"
#include "look/theme.h"
#include "platform/accessibility_bus.h"
#include "platform/machine_id.h"
#include "platform/secret_store.h"
#include "platform/url_opener.h"
#include "store/prefs.h"

#include "fakes/fake_accessibility_bus.h"
#include "fakes/fake_machine_id.h"
#include "fakes/fake_secret_store.h"
#include "fakes/fake_url_opener.h"
#include "support/temp_home.h"

namespace {

const bool registered = [] {
    test_support::onEachTest([] {
        Prefs::resetForTesting();
        Backend::resetForTesting();
        Device::resetForTesting();
        Account::install(nullptr);
        Account::demo = false;
        look::Theme::resetForTesting();
        platform::MachineId::install(std::make_unique<fakes::FakeMachineId>());
        platform::SecretStore::install(std::make_unique<fakes::FakeSecretStore>());
        platform::UrlOpener::install(std::make_unique<fakes::FakeUrlOpener>());
        platform::AccessibilityBus::install(std::make_unique<fakes::FakeAccessibilityBus>());
    });
    return true;
}();

} // namespace
