#pragma once

#include "app/overlay/pill_surface.h"
#include "look/floating_window.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class OverlayModel;
class QQuickItem;
class QQuickRenderControl;
class QQuickWindow;
class QQmlEngine;

// The pill's floating window: a frameless tool window on top of the others that never takes
// the focus, on every workspace and out of task bars. It is made when first shown, and its
// scene graph is released while it is hidden so that an idle Parlio stays small. Sizes are
// measured on a body drawn nowhere, on a model of its own.
class QuickPillWindow final : public PillWindow {
public:
    // `engine` gives the engine the views are loaded with, which must outlive this window;
    // without it the window makes an engine of its own.
    explicit QuickPillWindow(OverlayModel &model, std::function<QQmlEngine &()> engine = {});
    ~QuickPillWindow() override;

    bool isVisible() const override;
    QRectF frame() const override;
    void setFrame(const QRectF &frame) override;
    void orderFront() override;
    void orderOut() override;
    QSizeF measure(const OverlayPhase &phase, const QString &badge, bool slow) override;

    // The window, once made; for tests.
    QQuickWindow *window() const;

private:
    void make();

    OverlayModel &model_;
    // Made on first use: the launch shows the tray icon before any view is loaded.
    floating::ViewEngine engine_;
    std::unique_ptr<QQuickWindow> window_;
    std::optional<QRectF> frame_; // y-up, kept until the window exists
    struct Measure;
    std::unique_ptr<Measure> measure_;
};
