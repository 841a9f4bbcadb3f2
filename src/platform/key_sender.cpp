#include "platform/key_sender.h"

#include "platform/injected_keys.h"
#include "platform/shared_slot.h"

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace platform {

namespace {

SharedSlot<KeySender> keySenderSlot;

// Keysyms (X11/keysymdef.h) and the evdev positions used when the layout has no such key.
constexpr quint32 XK_v = 0x0076;
constexpr quint32 XK_c = 0x0063;
constexpr quint32 XK_Return = 0xff0d;
constexpr quint32 XK_Control_L = 0xffe3;
constexpr quint32 XK_Shift_L = 0xffe1;

struct KeyName {
    quint32 keysym;
    xcb_keycode_t fallback;
};

KeyName nameOf(SentKey key)
{
    switch (key) {
    case SentKey::V:
        return {XK_v, 55};
    case SentKey::C:
        return {XK_c, 54};
    case SentKey::Return:
        return {XK_Return, 36};
    }
    return {XK_v, 55};
}

// Keys whose being held changes what a key press means.
bool isModifierKeysym(quint32 keysym)
{
    // Shift, Control, Meta, Alt, Super, Hyper; Caps_Lock and Shift_Lock are states, not held keys.
    const bool plain = keysym >= 0xffe1 && keysym <= 0xffee && keysym != 0xffe5 && keysym != 0xffe6;
    // ISO_Level3_Shift (AltGr), ISO_Level5_Shift, Mode_switch.
    return plain || keysym == 0xfe03 || keysym == 0xfe11 || keysym == 0xff7e;
}

// The keyboard mapping at the time of the send: the layout may change while Parlio runs.
class KeyboardMap {
public:
    explicit KeyboardMap(xcb_connection_t *c)
    {
        const xcb_setup_t *setup = xcb_get_setup(c);
        min_ = setup->min_keycode;
        const int count = setup->max_keycode - setup->min_keycode + 1;
        xcb_get_keyboard_mapping_reply_t *reply
            = xcb_get_keyboard_mapping_reply(c, xcb_get_keyboard_mapping(c, min_, count), nullptr);
        if (!reply)
            return;
        perCode_ = reply->keysyms_per_keycode;
        const xcb_keysym_t *syms = xcb_get_keyboard_mapping_keysyms(reply);
        syms_.assign(syms, syms + xcb_get_keyboard_mapping_keysyms_length(reply));
        std::free(reply);
    }

    // The first keycode that gives `keysym` without a level modifier (first two columns).
    xcb_keycode_t keycodeOf(quint32 keysym, xcb_keycode_t fallback) const
    {
        for (int column = 0; column < std::min(perCode_, 2); ++column) {
            for (std::size_t i = 0; perCode_ > 0 && i < syms_.size() / perCode_; ++i) {
                if (syms_[i * perCode_ + column] == keysym)
                    return xcb_keycode_t(min_ + i);
            }
        }
        return fallback;
    }

    quint32 baseKeysym(xcb_keycode_t code) const
    {
        const std::size_t index = std::size_t(code - min_) * perCode_;
        if (code < min_ || perCode_ == 0 || index >= syms_.size())
            return 0;
        return syms_[index];
    }

private:
    xcb_keycode_t min_ = 8;
    int perCode_ = 0;
    std::vector<xcb_keysym_t> syms_;
};

} // namespace

KeySender &KeySender::shared()
{
    return keySenderSlot.get([] { return std::make_unique<XTestKeySender>(); });
}

void KeySender::install(std::unique_ptr<KeySender> sender)
{
    keySenderSlot.install(std::move(sender));
}

struct XTestKeySender::Link {
    xcb_connection_t *connection = nullptr;

    ~Link()
    {
        if (connection)
            xcb_disconnect(connection);
    }

    // Opens the display on first use; a display that failed is tried again next time.
    bool open()
    {
        if (connection && !xcb_connection_has_error(connection))
            return true;
        if (connection)
            xcb_disconnect(connection);
        connection = xcb_connect(nullptr, nullptr);
        return !xcb_connection_has_error(connection);
    }

    void fake(xcb_keycode_t code, bool press)
    {
        InjectedKeys::shared().note(code, press);
        xcb_test_fake_input(
            connection, press ? XCB_KEY_PRESS : XCB_KEY_RELEASE, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    }

    // Releases what the user still holds that would change the key's meaning, except the
    // dictation key the user holds (InjectedKeys::keptHeld): its release would outlast the
    // chord and change what the user types next.
    void releaseHeldModifiers(const KeyboardMap &map)
    {
        xcb_query_keymap_reply_t *held
            = xcb_query_keymap_reply(connection, xcb_query_keymap(connection), nullptr);
        if (!held)
            return;
        const InjectedKeys &injected = InjectedKeys::shared();
        for (int code = 8; code < 256; ++code) {
            const bool down = held->keys[code / 8] & (1 << (code % 8));
            if (down && isModifierKeysym(map.baseKeysym(xcb_keycode_t(code)))
                && !injected.keptHeld(quint32(code)))
                fake(xcb_keycode_t(code), false);
        }
        std::free(held);
    }
};

XTestKeySender::XTestKeySender()
    : link_(std::make_unique<Link>())
{
}

XTestKeySender::~XTestKeySender() = default;

bool XTestKeySender::send(KeyChord chord)
{
    if (!link_->open())
        return false;
    const KeyboardMap map(link_->connection);
    link_->releaseHeldModifiers(map);
    const KeyName name = nameOf(chord.key);
    const xcb_keycode_t key = map.keycodeOf(name.keysym, name.fallback);
    // A chord's modifier that the user holds as the dictation key is down already: pressing
    // and releasing it again would let go of the user's key.
    std::vector<xcb_keycode_t> modifiers;
    const auto add = [&](xcb_keycode_t modifier) {
        if (!InjectedKeys::shared().keptHeld(modifier))
            modifiers.push_back(modifier);
    };
    if (chord.control)
        add(map.keycodeOf(XK_Control_L, 37));
    if (chord.shift)
        add(map.keycodeOf(XK_Shift_L, 50));
    for (xcb_keycode_t modifier : modifiers)
        link_->fake(modifier, true);
    link_->fake(key, true);
    link_->fake(key, false);
    for (auto modifier = modifiers.rbegin(); modifier != modifiers.rend(); ++modifier)
        link_->fake(*modifier, false);
    // One round trip: the server has taken every event before we return.
    std::free(xcb_get_input_focus_reply(link_->connection, xcb_get_input_focus(link_->connection), nullptr));
    return !xcb_connection_has_error(link_->connection);
}

} // namespace platform
