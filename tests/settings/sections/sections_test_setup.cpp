// Each sections test starts with the settings of its own temporary home, and global hotkeys
// of its own over a fake key listener, with no capture pending.
#include "app/hotkey/hotkey.h"
#include "settings/key_capture.h"
#include "store/prefs.h"

#include "key_listener.h"
#include "support/temp_home.h"

namespace {

fakes::FakeKeyTap *installed = nullptr;

const bool registered = [] {
    test_support::onEachTest([] {
        Prefs::resetForTesting();
        auto tap = std::make_unique<fakes::FakeKeyTap>();
        installed = tap.get();
        Hotkey::install(std::make_unique<Hotkey>(std::move(tap)));
        KeyCapture::install(nullptr);
    });
    return true;
}();

} // namespace

fakes::FakeKeyTap &sectionsKeyListener()
{
    return *installed;
}
