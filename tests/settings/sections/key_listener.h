#pragma once

#include "fakes/fake_key_tap.h"

// The desktop's key listener as the sections tests see it: the test types on it.
fakes::FakeKeyTap &sectionsKeyListener();

inline platform::TapEvent typedKey(quint16 keyCode, quint64 flags = 0)
{
    return {platform::TapEvent::Type::KeyDown, keyCode, flags, 0, false, 0};
}
inline platform::TapEvent modifierChange(quint16 keyCode, quint64 flags)
{
    return {platform::TapEvent::Type::FlagsChanged, keyCode, flags, 0, false, 0};
}
inline platform::TapEvent buttonDown(quint16 button)
{
    return {platform::TapEvent::Type::OtherMouseDown, 0, 0, button, false, 0};
}
