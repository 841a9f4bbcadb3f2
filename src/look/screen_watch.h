#pragma once

#include <QObject>

class QScreen;

// Tells when the pill's place may have moved: a screen added or removed, the primary screen
// changed, or any screen's resolution or work area (a panel shown, hidden or resized)
// changed. Main thread.
class ScreenWatch : public QObject {
    Q_OBJECT
public:
    explicit ScreenWatch(QObject *parent = nullptr);

Q_SIGNALS:
    void changed();

private:
    void follow(QScreen *screen);
};
