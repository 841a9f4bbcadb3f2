#pragma once

#include "look/floating_window.h"
#include "meeting/views/meeting_panel_surface.h"

#include <QPointer>
#include <QVariantAnimation>

#include <functional>
#include <memory>
#include <optional>

class MeetingPanelUI;
class QObject;
class QQmlEngine;
class QQuickItem;
class QQuickWindow;

// The meeting panel's floating window (see floating::makeWindow), hosting the panel's root
// view for the controller and the panel's view state. Made at the first measure or showing.
// A card's size is read from the view shown; the recording bar's is measured on a root view
// drawn nowhere, on a state of its own, made at the first such measure and kept for the next
// time.
class QuickMeetingPanelWindow final : public MeetingPanelWindow {
public:
    // The folded recording bar with its margins, whatever the phase, hover or sides: the pill
    // is 46 points high in a 10-point margin (MeetingRecordingView). A constant rather than a
    // measure, so that a card's first showing does not build a recording bar to learn it.
    static constexpr double foldedBarHeight = 66;

    // `controller` is what the views read (the meeting controller) and `ui` the state they
    // share with the panel; both outlive this window. `engine` gives the engine the views are
    // loaded with, which must outlive this window; without it the window makes an engine of
    // its own.
    QuickMeetingPanelWindow(
        QObject &controller, MeetingPanelUI &ui, std::function<QQmlEngine &()> engine = {});
    ~QuickMeetingPanelWindow() override;

    bool isVisible() const override;
    QRectF frame() const override;
    void setFrame(const QRectF &frame) override;
    void orderFront() override;
    void orderOut() override;
    void slideIn(const QRectF &from, const QRectF &to, int ms) override;
    double barHeight(const MeetingPanelUI &ui) override;
    QSizeF measure(const MeetingPanelUI &ui) override;
    void rereadPointer() override;

    // The window, once made.
    QQuickWindow *window() const;

private:
    void make();
    struct Measure;
    Measure &measuring();

    QObject &controller_;
    MeetingPanelUI &ui_;
    floating::ViewEngine engine_;
    std::unique_ptr<QQuickWindow> window_;
    // The root view the window shows; an item of the window.
    QPointer<QQuickItem> shown_;
    std::optional<QRectF> frame_; // y-up, kept until the window exists
    QVariantAnimation slide_;
    // The context of the connections that cut the window to its shape.
    std::unique_ptr<QObject> shapeGuard_ = std::make_unique<QObject>();
    std::unique_ptr<Measure> measure_;
    // Where the window last saw the pointer, on the screen: the views' hover is re-read there.
    class PointerMemory;
    std::unique_ptr<PointerMemory> pointer_;
};

// Qt's screens with their work areas, and their changes.
class QtMeetingPanelDesktop final : public MeetingPanelDesktop {
public:
    desktop::Screens screens() override;
    QPointF pointer() override;
    void watch(QObject *context, std::function<void()> changed) override;
};
