/*
 * Builds the result panel lazily, then fills, sizes and places it on each show. The model is
 * filled first. make creates the engine and the floating window with its TransformView bound to
 * the model. measureResult lays out the result off screen to set the text height, and the view's
 * implicit size then gives the frame placed by transform_placement. The engine and window are kept
 * after the first show; close only orders the window out.
 */
#include "app/commands/transform_panel.h"

#include "app/commands/transform_placement.h"
#include "look/desktop_space.h"
#include "look/engine_setup.h"
#include "look/floating_window.h"
#include "look/panel_shape.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickRenderControl>
#include <QQuickWindow>
#include <QScreen>

#include <cmath>

namespace {

QQuickItem *makeItem(
    QQmlEngine &engine, const QByteArray &source, const QVariantMap &properties, QQuickItem *parent)
{
    // Every QML snippet gets the Parlio.App import added in front and the same qrc URL as its
    // base.
    return floating::makeItem(engine, QByteArray("import Parlio.App\n") + source,
        QUrl(QStringLiteral("qrc:/parlio-transform.qml")), properties, parent);
}

std::optional<QRectF> primaryVisibleFrame()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return std::nullopt;
    // availableGeometry leaves out the areas reserved by the desktop, and flip turns the rectangle
    // into y-up space.
    return desktop::qtSpace().flip(QRectF(screen->availableGeometry()));
}

} // namespace

TransformPanel::TransformPanel(VisibleFrame visibleFrame, QObject *parent)
    : QObject(parent)
    , visibleFrame_(visibleFrame ? std::move(visibleFrame) : VisibleFrame(primaryVisibleFrame))
{
}

TransformPanel::~TransformPanel()
{
    // The view first, while the engine that made it still exists.
    window_.reset();
}

double TransformPanel::measureResult(QQmlEngine &engine, const QString &result)
{
    // Laid out by a render control in a window that is never shown or drawn.
    QQuickRenderControl control;
    QQuickWindow window(&control);
    // 548 less the 6-point gutter: TransformBody wraps at 542 points.
    const double width = transform_placement::textFrameWidth - transform_placement::textTrailingGutter;
    QQuickItem *body = makeItem(engine, "TransformBody {}\n",
        {{QStringLiteral("text"), result}, {QStringLiteral("width"), width}}, window.contentItem());
    // A snippet that fails to load measures as 0.
    if (!body)
        return 0;
    control.polishItems();
    const double height = std::ceil(body->implicitHeight());
    // The item is deleted before the window and render control on the stack go away.
    delete body;
    return height;
}

QRectF TransformPanel::visible() const
{
    return visibleFrame_().value_or(QRectF());
}

void TransformPanel::make()
{
    if (window_)
        return;
    if (!engine_) {
        engine_ = std::make_unique<QQmlEngine>();
        look::prepareEngine(*engine_);
    }
    window_ = floating::makeWindow();
    view_ = makeItem(*engine_, "TransformView {}\n", {{QStringLiteral("m"), QVariant::fromValue(&model_)}},
        window_->contentItem());
    // closeClicked is a QML signal of the view, hence the string-based connect; if the view is
    // missing, the panel has no close hook.
    if (view_)
        connect(view_, SIGNAL(closeClicked()), this, SLOT(close()));
    if (auto *card = view_ ? view_->findChild<QQuickItem *>(QStringLiteral("transformCard")) : nullptr)
        panel_shape::follow(*window_, *card, 16);
    floating::markFloating(*window_);
}

void TransformPanel::show(
    const QString &instruction, const QString &result, const QString &source, const QString &origin)
{
    model_.setInstruction(instruction);
    model_.setResult(result);
    model_.setSource(TransformModel::foldSource(source));
    model_.setOrigin(origin);
    model_.setCopied(true);

    make();
    const QRectF area = visible();
    // make has run, so engine_ is set even on the first show.
    model_.setTextHeight(transform_placement::textHeight(measureResult(*engine_, result), area));

    // The size used when the view failed to load.
    QSizeF size(transform_placement::panelWidth, 200);
    if (view_) {
        window_->contentItem()->polish();
        view_->polish();
        size = QSizeF(std::ceil(view_->implicitWidth()), std::ceil(view_->implicitHeight()));
        view_->setSize(size);
    }
    frame_ = QRectF(transform_placement::origin(area, size), size);
    floating::setFrame(*window_, frame_);
    floating::orderFront(*window_);
}

void TransformPanel::close()
{
    if (!window_)
        return;
    floating::orderOut(*window_);
}

bool TransformPanel::isVisible() const
{
    return window_ && window_->isVisible();
}

QRectF TransformPanel::frame() const
{
    return frame_;
}

QQuickWindow *TransformPanel::window() const
{
    return window_.get();
}
