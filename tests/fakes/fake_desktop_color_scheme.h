#pragma once

#include "platform/desktop_color_scheme.h"

namespace fakes {

// A desktop whose light/dark preference the test sets; set() announces a change like the
// portal's SettingChanged does.
class FakeDesktopColorScheme final : public platform::DesktopColorScheme {
public:
    explicit FakeDesktopColorScheme(Preference preference = Preference::None)
        : preference_(preference)
    {
    }

    Preference preference() const override { return preference_; }
    void set(Preference preference)
    {
        preference_ = preference;
        Q_EMIT preferenceChanged();
    }

private:
    Preference preference_;
};

} // namespace fakes
