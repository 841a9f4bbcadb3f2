#pragma once

#include "hub/key_capture_rules.h"
#include "store/hotkey_def.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

// The one pending key capture of the application. A key editor asks for the next key,
// lone modifier or extra mouse button; while a capture is pending the keyboard of every
// window goes to the capture instead of the window (the left and right mouse buttons still
// work, so the editor's button can be clicked again to cancel). The answer arrives once, on
// the main thread, after the event that ended the capture: none for Escape.
//
// Keys are read from this application's windows only: the desktop-wide key listener, which
// will also capture while another application has the focus, belongs to the dictation
// coordinator.
class KeyCapture : public QObject {
    Q_OBJECT
public:
    using Callback = std::function<void(std::optional<HotkeyDef>)>;

    static KeyCapture &shared();

    // Replaces any pending capture without calling it, and forgets a modifier held over from
    // an earlier capture. `owner` is who asked, so that it can withdraw on its way out.
    void captureNext(QObject *owner, Callback callback);
    // Drops the pending capture, whoever asked for it; nothing is called.
    void cancel();
    // Drops the pending capture only when `owner` asked for it.
    void cancelFor(const QObject *owner);
    bool pending() const { return bool(callback_); }

    // Feeds one event as if the window had received it; true when the capture took it.
    // The event filter uses it, and tests drive the capture through it.
    bool handle(QEvent *event);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void finish(std::optional<HotkeyDef> key);
    void listen(bool on);

    Callback callback_;
    QPointer<QObject> owner_;
    key_capture::CaptureReader reader_;
    bool listening_ = false;
};
