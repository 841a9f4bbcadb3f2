#pragma once

#include "app/hotkey/hotkey.h"
#include "store/hotkey_def.h"

#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>

// The key editors' side of the one pending capture of the application. The capture itself is
// the global hotkeys' (Hotkey::captureNext): it reads the next key, lone modifier or extra
// mouse button wherever the focus is, and keeps the keyboard from every application until it
// ends. This remembers which editor asked, so that an editor going away withdraws its own
// capture and nobody else's.
class KeyCapture : public QObject {
    Q_OBJECT
public:
    using Callback = Hotkey::Capture;

    // The one the key editors use, made on first use; a test may install its own.
    static KeyCapture &shared();
    static void install(std::unique_ptr<KeyCapture> capture);

    // Replaces any pending capture without calling it. The answer arrives once, on the main
    // thread, after the event that ended the capture: none for Escape.
    void captureNext(QObject *owner, Callback callback);
    // Drops the pending capture, whoever asked for it; nothing is called.
    void cancel();
    // Drops the pending capture only when `owner` asked for it.
    void cancelFor(const QObject *owner);
    bool pending() const;

private:
    QPointer<QObject> owner_;
    quint64 request_ = 0;
};
