#include "look/floating_window.h"

#include "look/desktop_space.h"
#include "look/engine_setup.h"
#include "platform/floating_panels.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtMath>

namespace floating {

ViewEngine::ViewEngine(std::function<QQmlEngine &()> shared)
    : shared_(std::move(shared))
{
}

ViewEngine::~ViewEngine() = default;

QQmlEngine &ViewEngine::get()
{
    if (shared_)
        return shared_();
    if (!own_) {
        own_ = std::make_unique<QQmlEngine>();
        look::prepareEngine(*own_);
    }
    return *own_;
}

std::unique_ptr<QQuickWindow> makeWindow()
{
    auto window = std::make_unique<QQuickWindow>();
    window->setFlags(
        Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
    window->setColor(Qt::transparent);
    window->setPersistentSceneGraph(false);
    window->setPersistentGraphics(false);
    window->setTitle(QStringLiteral("Parlio"));
    return window;
}

void markFloating(QQuickWindow &window)
{
    platform::FloatingPanels::shared().makeFloating(window.winId());
}

QQuickItem *makeItem(QQmlEngine &engine, const QByteArray &source, const QUrl &url,
    const QVariantMap &properties, QQuickItem *parent)
{
    QQmlComponent component(&engine);
    component.setData(source, url);
    // Creating from a component that failed to compile crashes Qt 6.4.
    if (!component.isReady()) {
        qWarning("Parlio : %s", qPrintable(component.errorString()));
        return nullptr;
    }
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

void fillWindow(QQuickWindow &window, QQuickItem &view)
{
    QQuickItem *content = window.contentItem();
    view.setSize(content->size());
    QQuickItem *item = &view;
    QObject::connect(
        content, &QQuickItem::widthChanged, item, [item, content] { item->setWidth(content->width()); });
    QObject::connect(
        content, &QQuickItem::heightChanged, item, [item, content] { item->setHeight(content->height()); });
}

void setFrame(QQuickWindow &window, const QRectF &frame)
{
    const QRectF down = desktop::qtSpace().flip(frame);
    window.setGeometry(QRect(qRound(down.x()), qRound(down.y()), qCeil(down.width()), qCeil(down.height())));
}

QRectF frame(const QQuickWindow &window)
{
    return desktop::qtSpace().flip(QRectF(window.geometry()));
}

void orderFront(QQuickWindow &window)
{
    window.show();
    window.raise();
}

void orderOut(QQuickWindow &window)
{
    window.hide();
    window.releaseResources();
}

} // namespace floating
