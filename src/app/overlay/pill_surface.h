#pragma once

#include "app/model/overlay_phase.h"
#include "app/overlay/pill_placement.h"

#include <QRectF>
#include <QSizeF>
#include <QString>

// What the pill's panel needs of the desktop and of its window, in the y-up space of
// pill::ScreenSpace. The real ones sit on Qt and X11; tests give their own.
class PillDesktop {
public:
    virtual ~PillDesktop() = default;
    virtual pill::Screens screens() = 0;
    // The pointer's position now.
    virtual QPointF pointer() = 0;
    virtual bool primaryButtonDown() = 0;
};

class PillWindow {
public:
    virtual ~PillWindow() = default;
    virtual bool isVisible() const = 0;
    // Nothing before the window first shows.
    virtual QRectF frame() const = 0;
    virtual void setFrame(const QRectF &frame) = 0;
    // Shows the window on top without taking the focus; hides it.
    virtual void orderFront() = 0;
    virtual void orderOut() = 0;
    // The size the pill's body asks for in this phase, badge and slow state.
    virtual QSizeF measure(const OverlayPhase &phase, const QString &badge, bool slow) = 0;
};
