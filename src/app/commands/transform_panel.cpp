#include "app/commands/transform_panel.h"

#include "app/commands/transform_placement.h"
#include "app/overlay/panel_shape.h"
#include "app/overlay/pill_desktop.h"
#include "look/engine_setup.h"
#include "platform/floating_panels.h"

#include <QGuiApplication>
#include <QQmlComponent>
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
    QQmlComponent component(&engine);
    component.setData(
        QByteArray("import Parlio.App\n") + source, QUrl(QStringLiteral("qrc:/parlio-transform.qml")));
    QObject *object = component.createWithInitialProperties(properties);
    auto *item = qobject_cast<QQuickItem *>(object);
    if (!item) {
        qWarning("Parlio : %s", qPrintable(component.errorString()));
        delete object;
        return nullptr;
    }
    item->setParentItem(parent);
    item->setParent(parent);
    return item;
}

std::optional<QRectF> primaryVisibleFrame()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return std::nullopt;
    return QtPillDesktop::space().flip(QRectF(screen->availableGeometry()));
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
    const double width = transform_placement::textFrameWidth - transform_placement::textTrailingGutter;
    QQuickItem *body = makeItem(engine, "TransformBody {}\n",
        {{QStringLiteral("text"), result}, {QStringLiteral("width"), width}}, window.contentItem());
    if (!body)
        return 0;
    control.polishItems();
    const double height = std::ceil(body->implicitHeight());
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
    window_ = std::make_unique<QQuickWindow>();
    window_->setFlags(
        Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
    window_->setColor(Qt::transparent);
    window_->setPersistentSceneGraph(false);
    window_->setPersistentGraphics(false);
    window_->setTitle(QStringLiteral("Parlio"));
    view_ = makeItem(*engine_, "TransformView {}\n", {{QStringLiteral("m"), QVariant::fromValue(&model_)}},
        window_->contentItem());
    if (view_)
        connect(view_, SIGNAL(closeClicked()), this, SLOT(close()));
    if (auto *card = view_ ? view_->findChild<QQuickItem *>(QStringLiteral("transformCard")) : nullptr)
        panel_shape::follow(*window_, *card, 16);
    platform::FloatingPanels::shared().makeFloating(window_->winId());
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
    model_.setTextHeight(transform_placement::textHeight(measureResult(*engine_, result), area));

    QSizeF size(transform_placement::panelWidth, 200);
    if (view_) {
        window_->contentItem()->polish();
        view_->polish();
        size = QSizeF(std::ceil(view_->implicitWidth()), std::ceil(view_->implicitHeight()));
        view_->setSize(size);
    }
    frame_ = QRectF(transform_placement::origin(area, size), size);
    const QRectF down = QtPillDesktop::space().flip(frame_);
    window_->setGeometry(
        QRect(qRound(down.x()), qRound(down.y()), qCeil(down.width()), qCeil(down.height())));
    window_->show();
    window_->raise();
}

void TransformPanel::close()
{
    if (!window_)
        return;
    window_->hide();
    window_->releaseResources();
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
