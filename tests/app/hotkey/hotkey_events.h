#pragma once

// Short names for the listener's events and a fixture that records what the hotkeys report.
#include "app/hotkey/hotkey.h"
#include "fakes/fake_key_sender.h"
#include "fakes/fake_key_tap.h"
#include "store/prefs.h"

#include <QCoreApplication>
#include <QStringList>

#include <gtest/gtest.h>

namespace hotkey_events {

using platform::TapEvent;
using Type = TapEvent::Type;

inline TapEvent keyDown(quint16 code, quint64 flags = 0, bool repeat = false)
{
    return {Type::KeyDown, code, flags, 0, repeat, 0};
}
inline TapEvent keyUp(quint16 code, quint64 flags = 0)
{
    return {Type::KeyUp, code, flags, 0, false, 0};
}
inline TapEvent flagsChanged(quint16 code, quint64 flags)
{
    return {Type::FlagsChanged, code, flags, 0, false, 0};
}
inline TapEvent mouseDown(quint16 button)
{
    return {Type::OtherMouseDown, 0, 0, button, false, 0};
}
inline TapEvent mouseUp(quint16 button)
{
    return {Type::OtherMouseUp, 0, 0, button, false, 0};
}
// A left or right click or a scroll step.
inline TapEvent buttonDown(quint64 flags = 0)
{
    return {Type::ButtonDown, 0, flags, 0, false, 0};
}

inline HotkeyDef combo(quint16 code, quint64 mask, const char *label)
{
    return {QStringLiteral("combo"), code, mask, QString::fromUtf8(label)};
}
inline HotkeyDef mod(quint16 code, quint64 mask, const char *label)
{
    return {QStringLiteral("mod"), code, mask, QString::fromUtf8(label)};
}
inline HotkeyDef mouse(quint16 button, const char *label)
{
    return {QStringLiteral("mouse"), button, 0, QString::fromUtf8(label)};
}

inline const HotkeyDef fn = mod(63, 0x800000, "fn");
inline const HotkeyDef rightOption = mod(61, 0x40, "⌥ droite");

// The modifier flags the listener's events carry.
constexpr quint64 shift = 0x20000;
constexpr quint64 control = 0x40000;
constexpr quint64 option = 0x80000;

// One event handed to the hotkeys and what they must answer the listener.
struct Step {
    TapEvent event;
    Hotkey::Answer answer;
};

// A Hotkey over a fake listener, with callbacks that write down what they were told.
class HotkeyFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto sender = std::make_unique<fakes::FakeKeySender>();
        keys = sender.get();
        platform::KeySender::install(std::move(sender));
        auto fake = std::make_unique<fakes::FakeKeyTap>();
        tap = fake.get();
        hotkey = std::make_unique<Hotkey>(std::move(fake));
        hotkey->onPress = [this](bool translate, const HotkeyDef &key) {
            reports.append(translate ? QStringLiteral("press(translate)") : QStringLiteral("press"));
            pressed.append(key);
        };
        hotkey->onRelease = [this] { reports.append(QStringLiteral("release")); };
        hotkey->onInterrupt = [this] { reports.append(QStringLiteral("interrupt")); };
        hotkey->onHandsFree = [this] { reports.append(QStringLiteral("handsFree")); };
    }

    // What was reported once the events' callbacks have run, Returns typed included.
    QStringList reported()
    {
        QCoreApplication::processEvents();
        QStringList all = reports;
        for (const platform::KeyChord &chord : keys->sent)
            all.append(chord == platform::KeyChord{platform::SentKey::Return} ? QStringLiteral("return")
                                                                              : QStringLiteral("other key"));
        return all;
    }

    fakes::FakeKeyTap *tap = nullptr;
    fakes::FakeKeySender *keys = nullptr; // what Parlio types
    std::unique_ptr<Hotkey> hotkey;
    QStringList reports;
    QList<HotkeyDef> pressed; // the key of each press
};

} // namespace hotkey_events
