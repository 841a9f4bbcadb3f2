#include "app/overlay/quick_pill_window.h"

#include "app/model/overlay_model.h"
#include "look/floating_window.h"
#include "look/panel_shape.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickRenderControl>
#include <QQuickWindow>

#include <cmath>

namespace {

QQuickItem *makeItem(QQmlEngine &engine, const char *type, OverlayModel &model, QQuickItem *parent)
{
    return floating::makeItem(engine, QByteArray("import Parlio.App\n") + type + " {}\n",
        QUrl(QStringLiteral("qrc:/parlio-pill.qml")),
        {{QStringLiteral("model"), QVariant::fromValue(&model)}}, parent);
}

} // namespace

// A body on a model of its own in a window that is never shown: the render control lays it
// out without drawing anything.
struct QuickPillWindow::Measure {
    OverlayModel model;
    QQuickRenderControl control;
    QQuickWindow window{&control};
    QQuickItem *body = nullptr;
};

QuickPillWindow::QuickPillWindow(OverlayModel &model, std::function<QQmlEngine &()> engine)
    : model_(model)
    , engine_(std::move(engine))
{
}

QuickPillWindow::~QuickPillWindow()
{
    // Items first, while the engine that made them still exists.
    measure_.reset();
    window_.reset();
}

QQuickWindow *QuickPillWindow::window() const
{
    return window_.get();
}

void QuickPillWindow::make()
{
    if (window_)
        return;
    window_ = floating::makeWindow();
    QQuickItem *view = makeItem(engine_.get(), "OverlayView", model_, window_->contentItem());
    if (view) {
        floating::fillWindow(*window_, *view);
        if (auto *body = view->findChild<QQuickItem *>(QStringLiteral("pillBody")))
            panel_shape::follow(*window_, *body, 0);
    }
    floating::markFloating(*window_);
    if (frame_)
        setFrame(*frame_);
}

bool QuickPillWindow::isVisible() const
{
    return window_ && window_->isVisible();
}

QRectF QuickPillWindow::frame() const
{
    if (window_)
        return floating::frame(*window_);
    return frame_.value_or(QRectF());
}

void QuickPillWindow::setFrame(const QRectF &frame)
{
    frame_ = frame;
    if (!window_)
        return;
    floating::setFrame(*window_, frame);
}

void QuickPillWindow::orderFront()
{
    make();
    floating::orderFront(*window_);
}

void QuickPillWindow::orderOut()
{
    if (!window_)
        return;
    floating::orderOut(*window_);
}

QSizeF QuickPillWindow::measure(const OverlayPhase &phase, const QString &badge, bool slow)
{
    if (!measure_) {
        measure_ = std::make_unique<Measure>();
        measure_->body = makeItem(engine_.get(), "PillBody", measure_->model, measure_->window.contentItem());
    }
    if (!measure_->body)
        return {};
    measure_->model.setPhase(phase);
    measure_->model.setBadge(badge);
    measure_->model.setSlow(slow);
    measure_->control.polishItems();
    return {std::ceil(measure_->body->implicitWidth()), std::ceil(measure_->body->implicitHeight())};
}
