#pragma once

#include <QObject>

class QWindow;

namespace hub {

// Whether the application presents itself as a regular application (a taskbar entry and
// focus for its windows) or stays a tray accessory. Showing the hub or the settings window
// makes it regular; closing one of them goes back to accessory once no other titled window
// of ours is visible. On an X11 desktop each visible titled window has its own taskbar
// entry, so the state mostly tells the tray's coordinator what the user sees. Whoever makes
// the windows makes one and hands it to both (`OwnedWindow::setPresence`).
class WindowPresence : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    bool regular() const { return regular_; }
    void setRegular(bool regular);

    // The close of `closing`: accessory unless another window that keeps the application
    // regular (visible, with a title bar) remains.
    void windowClosing(const QWindow *closing);

Q_SIGNALS:
    void regularChanged();

private:
    bool regular_ = false;
};

} // namespace hub
