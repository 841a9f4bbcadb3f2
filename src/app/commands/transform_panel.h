#pragma once

#include "app/commands/transform_model.h"

#include <QObject>
#include <QRectF>
#include <QSizeF>

#include <functional>
#include <memory>
#include <optional>

class QQmlEngine;
class QQuickItem;
class QQuickWindow;

// The voice-command result panel: a 600-point floating card near the bottom of the screen
// that shows a command's result (already on the clipboard) until the user closes it. A
// frameless tool window on top of the others that never takes the focus, on every
// workspace and out of task bars; made when first shown, its scene graph released while
// hidden. One per run, owned by the application delegate; main thread.
class TransformPanel : public QObject {
    Q_OBJECT

public:
    // The visible frame of the main screen, y-up; nothing when there is no screen.
    using VisibleFrame = std::function<std::optional<QRectF>()>;

    // The primary screen's work area when `visibleFrame` is not given.
    explicit TransformPanel(VisibleFrame visibleFrame = {}, QObject *parent = nullptr);
    ~TransformPanel() override;

    TransformModel &model() { return model_; }

    // Fills the model (source folded, copied true), measures the result, sizes and places
    // the panel and brings it to the front without taking the focus. The caller has put the
    // result on the clipboard already.
    void show(
        const QString &instruction, const QString &result, const QString &source, const QString &origin);
    bool isVisible() const;
    // The panel's frame, y-up; empty before the first show.
    QRectF frame() const;
    // The window, once made; for tests.
    QQuickWindow *window() const;

    // The height of `result` drawn by TransformBody at the card's text width, rounded up
    // (without the 4-point allowance). Also used by the screen generator.
    static double measureResult(QQmlEngine &engine, const QString &result);

public Q_SLOTS:
    // The close button's action: hides the panel; the model keeps its values.
    void close();

private:
    void make();
    QRectF visible() const;

    TransformModel model_;
    VisibleFrame visibleFrame_;
    std::unique_ptr<QQmlEngine> engine_;
    std::unique_ptr<QQuickWindow> window_;
    QQuickItem *view_ = nullptr;
    QRectF frame_;
};
