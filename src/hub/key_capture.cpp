/*
 * Hands each capture to the shared Hotkey and remembers who asked, so cancelFor withdraws only
 * that caller's capture; whether one is pending is asked of Hotkey.
 */
#include "hub/key_capture.h"

KeyCapture &KeyCapture::shared()
{
    static KeyCapture capture;
    return capture;
}

void KeyCapture::captureNext(QObject *owner, Callback callback)
{
    owner_ = owner;
    // Numbering requests lets only the latest capture's answer clear owner_, so a late answer to a
    // replaced capture leaves the newer owner in place.
    const quint64 request = ++request_;
    Hotkey::shared().captureNext(
        [this, request, callback = std::move(callback)](std::optional<HotkeyDef> key) {
            if (request == request_)
                owner_ = nullptr;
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
