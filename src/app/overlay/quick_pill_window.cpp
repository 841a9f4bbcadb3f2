#include "app/overlay/quick_pill_window.h"

#include "app/model/overlay_model.h"
#include "app/overlay/panel_shape.h"
#include "app/overlay/pill_desktop.h"
#include "look/engine_setup.h"
#include "platform/floating_panels.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickRenderControl>
#include <QQuickWindow>

#include <cmath>

namespace {

QQuickItem *makeItem(QQmlEngine &engine, const char *type, OverlayModel &model, QQuickItem *parent)
{
    QQmlComponent component(&engine);
    component.setData(
        QByteArray("import Parlio.App\n") + type + " {}\n", QUrl(QStringLiteral("qrc:/parlio-pill.qml")));
    QObject *object
        = component.createWithInitialProperties({{QStringLiteral("model"), QVariant::fromValue(&model)}});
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
    , sharedEngine_(std::move(engine))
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

QQmlEngine &QuickPillWindow::engine()
{
    if (sharedEngine_)
        return sharedEngine_();
    if (!engine_) {
        engine_ = std::make_unique<QQmlEngine>();
        look::prepareEngine(*engine_);
    }
    return *engine_;
}

void QuickPillWindow::make()
{
    if (window_)
        return;
    window_ = std::make_unique<QQuickWindow>();
    window_->setFlags(
        Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
    window_->setColor(Qt::transparent);
    window_->setPersistentSceneGraph(false);
    window_->setPersistentGraphics(false);
    window_->setTitle(QStringLiteral("Parlio"));
    QQuickItem *view = makeItem(engine(), "OverlayView", model_, window_->contentItem());
    if (view) {
        view->setSize(window_->contentItem()->size());
        QObject::connect(window_->contentItem(), &QQuickItem::widthChanged, view,
            [view, content = window_->contentItem()] { view->setWidth(content->width()); });
        QObject::connect(window_->contentItem(), &QQuickItem::heightChanged, view,
            [view, content = window_->contentItem()] { view->setHeight(content->height()); });
    }
    if (view) {
        if (auto *body = view->findChild<QQuickItem *>(QStringLiteral("pillBody")))
            panel_shape::follow(*window_, *body, 0);
    }
    platform::FloatingPanels::shared().makeFloating(window_->winId());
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
        return QtPillDesktop::space().flip(QRectF(window_->geometry()));
    return frame_.value_or(QRectF());
}

void QuickPillWindow::setFrame(const QRectF &frame)
{
    frame_ = frame;
    if (!window_)
        return;
    const QRectF down = QtPillDesktop::space().flip(frame);
    window_->setGeometry(
        QRect(qRound(down.x()), qRound(down.y()), qCeil(down.width()), qCeil(down.height())));
}

void QuickPillWindow::orderFront()
{
    make();
    window_->show();
    window_->raise();
}

void QuickPillWindow::orderOut()
{
    if (!window_)
        return;
    window_->hide();
    window_->releaseResources();
}

QSizeF QuickPillWindow::measure(const OverlayPhase &phase, const QString &badge, bool slow)
{
    if (!measure_) {
        measure_ = std::make_unique<Measure>();
        measure_->body = makeItem(engine(), "PillBody", measure_->model, measure_->window.contentItem());
    }
    if (!measure_->body)
        return {};
    measure_->model.setPhase(phase);
    measure_->model.setBadge(badge);
    measure_->model.setSlow(slow);
    measure_->control.polishItems();
    return {std::ceil(measure_->body->implicitWidth()), std::ceil(measure_->body->implicitHeight())};
}
