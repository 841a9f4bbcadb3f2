#pragma once

#include "platform/key_tap.h"

#include <QByteArray>
#include <QObject>

#include <memory>

namespace platform {

// The key listener of an X11 session. It reads XInput2 raw key and button events of the root
// window (XI 2.1 or later, so that another client's grab does not hide them) on its own
// connection, on the main thread, and tracks which keys are physically down (seeded from the
// server at start). Modifiers are read through XKB: the French layout's right Alt is AltGr,
// missing from the core modifier map. Combos and buttons are kept from other applications
// with passive grabs on the root window (with the Caps Lock and Num Lock variants); a capture
// grabs the keyboard. Keys Parlio injects (noted in InjectedKeys) are not reported.
class X11KeyTap : public QObject, public KeyTap {
public:
    // `display` names the X server; empty for $DISPLAY.
    explicit X11KeyTap(QByteArray display = {}, QObject *parent = nullptr);
    ~X11KeyTap() override;

    void setHandler(Handler handler) override;
    bool start() override;
    bool running() const override;
    GrabFailures setGrabs(const QList<KeyGrab> &combos, const QList<quint16> &buttons) override;
    void setCapturing(bool on) override;
    void readPending() override;
    QString keyName(const TapEvent &event) const override;

    struct Connection;

private:
    void readEvents();
    void readSoon();
    void sayOnce(const QString &why);

    QByteArray displayName_;
    Handler handler_;
    std::unique_ptr<Connection> x_;
    bool said_ = false;
    bool reading_ = false;
    bool readQueued_ = false;
};

} // namespace platform
