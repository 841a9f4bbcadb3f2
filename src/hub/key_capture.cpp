#include "hub/key_capture.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>

KeyCapture &KeyCapture::shared()
{
    static KeyCapture capture;
    return capture;
}

void KeyCapture::captureNext(QObject *owner, Callback callback)
{
    callback_ = std::move(callback);
    owner_ = owner;
    reader_.reset();
    listen(true);
}

void KeyCapture::cancel()
{
    callback_ = nullptr;
    owner_ = nullptr;
    reader_.reset();
    listen(false);
}

void KeyCapture::cancelFor(const QObject *owner)
{
    if (callback_ && owner_ == owner)
        cancel();
}

bool KeyCapture::handle(QEvent *event)
{
    if (!callback_)
        return false;
    using key_capture::CaptureReader;
    CaptureReader::Outcome outcome;
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        if (!key->isAutoRepeat())
            outcome = reader_.press(key->nativeScanCode(), key->modifiers());
        break;
    }
    case QEvent::KeyRelease: {
        auto *key = static_cast<QKeyEvent *>(event);
        if (!key->isAutoRepeat())
            outcome = reader_.release(key->nativeScanCode());
        break;
    }
    case QEvent::ShortcutOverride:
        event->accept(); // keeps the window's shortcuts from firing while we listen
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (!key_capture::mouseKey(mouse->button()))
            return false;
        outcome = reader_.mouse(mouse->button());
        break;
    }
    case QEvent::MouseButtonRelease:
        return bool(key_capture::mouseKey(static_cast<QMouseEvent *>(event)->button()));
    default:
        return false;
    }
    if (outcome.step == CaptureReader::Step::Escape)
        finish(std::nullopt);
    else if (outcome.step == CaptureReader::Step::Key)
        finish(outcome.key);
    return true;
}

bool KeyCapture::eventFilter(QObject *watched, QEvent *event)
{
    // The application sees each event once per receiver it passes through; take the window's
    // copy only, so that a key is not read twice.
    if (!watched->isWindowType())
        return false;
    return handle(event);
}

void KeyCapture::finish(std::optional<HotkeyDef> key)
{
    Callback callback = std::move(callback_);
    callback_ = nullptr;
    owner_ = nullptr;
    listen(false);
    // After the event that ended the capture, like an answer from the desktop's listener.
    QTimer::singleShot(0, this, [callback = std::move(callback), key] {
        if (callback)
            callback(key);
    });
}

void KeyCapture::listen(bool on)
{
    if (on == listening_ || !QCoreApplication::instance())
        return;
    listening_ = on;
    if (on)
        QCoreApplication::instance()->installEventFilter(this);
    else
        QCoreApplication::instance()->removeEventFilter(this);
}
