#pragma once

#include "look/desktop_space.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <functional>

class MeetingPanelUI;
class QObject;

// What the meeting panel needs of its window and of the desktop, in the y-up space of
// desktop::ScreenSpace. The real ones sit on Qt Quick and Qt's screens; tests give their own.
class MeetingPanelWindow {
public:
    virtual ~MeetingPanelWindow() = default;
    virtual bool isVisible() const = 0;
    // Empty before the first placement.
    virtual QRectF frame() const = 0;
    // Moves and sizes the window; stops a slide-in under way.
    virtual void setFrame(const QRectF &frame) = 0;
    // Fully opaque, shown on top without taking the focus; stops a slide-in under way.
    virtual void orderFront() = 0;
    // Hidden, its graphics let go; stops a slide-in under way.
    virtual void orderOut() = 0;
    // Shows the window fading in from `from` to `to` over `ms` milliseconds, easing out.
    virtual void slideIn(const QRectF &from, const QRectF &to, int ms) = 0;
    // The height of the folded recording bar (not hovered, not unfolded) on `ui`'s sides.
    virtual double barHeight(const MeetingPanelUI &ui) = 0;
    // The size the panel's view asks for in the controller's phase with `ui`'s state.
    virtual QSizeF measure(const MeetingPanelUI &ui) = 0;
    // Tells the views where the pointer is now. During a drag the views see the pointer only
    // where it was at each step, often off the bar the window had not yet moved under it; at
    // the drag's end the pointer may rest on the bar with the views none the wiser.
    virtual void rereadPointer() { }
};

class MeetingPanelDesktop {
public:
    virtual ~MeetingPanelDesktop() = default;
    virtual desktop::Screens screens() = 0;
    // The pointer's position now.
    virtual QPointF pointer() = 0;
    // `changed` runs whenever screens are added or removed or a work area changes, for as
    // long as `context` exists.
    virtual void watch(QObject *context, std::function<void()> changed) = 0;
};
