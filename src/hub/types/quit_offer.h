#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace hub {

// Quitting Parlio from its own windows. The tray menu's "Quitter Parlio" is the usual way out;
// where the desktop shows no tray icon (no StatusNotifier host, no XEmbed tray: GNOME without
// its extension, a bare window manager), `shown` is true and the hub's sidebar offers the same
// item. Ctrl+Q in a Parlio window asks for it in any case. The application makes one, keeps
// `shown` in step with its tray icon and quits on `quitRequested`; the windows and views only
// ask.
//
// QML: the property type `QuitOffer` of Parlio.Hub.Types.
class QuitOffer : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application makes it")
    // Whether the windows offer "Quitter Parlio" (no tray icon can be seen).
    Q_PROPERTY(bool shown READ shown NOTIFY shownChanged)
public:
    using QObject::QObject;

    bool shown() const { return shown_; }
    void setShown(bool shown);

    // The user asked to quit.
    Q_INVOKABLE void quit();

Q_SIGNALS:
    void shownChanged();
    void quitRequested();

private:
    bool shown_ = false;
};

} // namespace hub
