// The sections' tests run with global hotkeys of their own over a fake key listener.
#include "app/hotkey/hotkey.h"

#include "key_listener.h"
#include "support/temp_home.h"

namespace {

fakes::FakeKeyTap *installed = nullptr;

const bool registered = [] {
    test_support::onEachTest([] {
        auto tap = std::make_unique<fakes::FakeKeyTap>();
        installed = tap.get();
        Hotkey::install(std::make_unique<Hotkey>(std::move(tap)));
    });
    return true;
}();

} // namespace

fakes::FakeKeyTap &sectionsKeyListener()
{
    return *installed;
}
