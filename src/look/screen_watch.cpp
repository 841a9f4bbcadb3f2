#include "look/screen_watch.h"

#include <QGuiApplication>
#include <QScreen>

ScreenWatch::ScreenWatch(QObject *parent)
    : QObject(parent)
{
    auto *gui = qGuiApp;
    const QList<QScreen *> screens = QGuiApplication::screens();
    for (QScreen *screen : screens)
        follow(screen);
    connect(gui, &QGuiApplication::screenAdded, this, [this](QScreen *screen) {
        follow(screen);
        Q_EMIT changed();
    });
    connect(gui, &QGuiApplication::screenRemoved, this, &ScreenWatch::changed);
    connect(gui, &QGuiApplication::primaryScreenChanged, this, &ScreenWatch::changed);
}

void ScreenWatch::follow(QScreen *screen)
{
    // The connections go with the screen when it is removed.
    connect(screen, &QScreen::geometryChanged, this, &ScreenWatch::changed);
    connect(screen, &QScreen::availableGeometryChanged, this, &ScreenWatch::changed);
}
