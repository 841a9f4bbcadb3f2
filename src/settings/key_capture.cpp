/*
 * Keeps the shared KeyCapture in a function-local slot and tracks which editor owns the one
 * capture that Hotkey runs. Each captureNext numbers its request. When the answer arrives, the
 * owner is cleared only if that request is still the latest, so a late answer to a replaced
 * request leaves the newer owner in place.
 */
#include "settings/key_capture.h"

#include "platform/shared_slot.h"

namespace {

platform::SharedSlot<KeyCapture> &slot()
{
    static platform::SharedSlot<KeyCapture> instance;
    return instance;
}

} // namespace

KeyCapture &KeyCapture::shared()
{
    return slot().get([] { return std::make_unique<KeyCapture>(); });
}

void KeyCapture::install(std::unique_ptr<KeyCapture> capture)
{
    slot().install(std::move(capture));
}

void KeyCapture::captureNext(QObject *owner, Callback callback)
{
    owner_ = owner;
    const quint64 request = ++request_;
    // The answer may come after this one was replaced (a test installing its own): the editor
    // still gets its key.
    Hotkey::shared().captureNext([self = QPointer<KeyCapture>(this), request, callback = std::move(callback)](
                                     std::optional<HotkeyDef> key) {
        if (self && request == self->request_)
            self->owner_ = nullptr;
        if (callback)
            callback(key);
    });
}

void KeyCapture::cancel()
{
    owner_ = nullptr;
    Hotkey::shared().cancelCapture();
}

void KeyCapture::cancelFor(const QObject *owner)
{
    if (pending() && owner_ == owner)
        cancel();
}

bool KeyCapture::pending() const
{
    return Hotkey::shared().capturePending();
}
