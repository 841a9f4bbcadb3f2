#include "support/render/offscreen_render.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMouseEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickRenderControl>
#include <QQuickRenderTarget>
#include <QQuickWindow>
#include <QUrl>

#include <cmath>

namespace test_render {

struct OffscreenRenderer::Private {
    QQmlEngine &engine;
    qreal scale;
    // Declared in destruction order reversed: the item goes before its window, the window
    // before the render control that drives it.
    std::unique_ptr<QQuickRenderControl> control;
    std::unique_ptr<QQuickWindow> window;
    std::unique_ptr<QQuickItem> item;
    QString error;

    void send(QEvent::Type type, QPointF scenePos, Qt::MouseButton button, Qt::MouseButtons buttons);

    QQuickItem *show(QQmlComponent &component)
    {
        item.reset();
        error.clear();
        if (component.isError()) {
            error = component.errorString();
            return nullptr;
        }
        std::unique_ptr<QObject> made(component.create());
        auto *quickItem = qobject_cast<QQuickItem *>(made.get());
        if (!quickItem) {
            error = made ? QStringLiteral("the root object is not an Item") : component.errorString();
            return nullptr;
        }
        made.release();
        item.reset(quickItem);
        item->setParentItem(window->contentItem());
        return quickItem;
    }
};

OffscreenRenderer::OffscreenRenderer(QQmlEngine &engine, qreal scale)
    : d(std::make_unique<Private>(Private{engine, scale, nullptr, nullptr, nullptr, {}}))
{
    // Only windows made after this call use the software scene graph; every test window
    // here is made below.
    if (QQuickWindow::sceneGraphBackend() != u"software")
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    d->control = std::make_unique<QQuickRenderControl>();
    d->window = std::make_unique<QQuickWindow>(d->control.get());
    d->window->setColor(Qt::transparent);
    // No initialize(): it sets up a GPU rendering context, which the software scene graph
    // does without.
}

OffscreenRenderer::~OffscreenRenderer()
{
    d->item.reset();
    d->window.reset();
    d->control.reset();
}

QQuickItem *OffscreenRenderer::load(const QByteArray &qml)
{
    QQmlComponent component(&d->engine);
    component.setData(qml, QUrl(QStringLiteral("file:///offscreen_render.qml")));
    return d->show(component);
}

QQuickItem *OffscreenRenderer::loadFile(const QString &path)
{
    QQmlComponent component(&d->engine, QUrl::fromLocalFile(path));
    return d->show(component);
}

QString OffscreenRenderer::errorString() const
{
    return d->error;
}

QQuickItem *OffscreenRenderer::item() const
{
    return d->item.get();
}

qreal OffscreenRenderer::scale() const
{
    return d->scale;
}

void OffscreenRenderer::settle()
{
    if (!d->item)
        return;
    // Layouts settle during polish; run it before reading the size, and again once the
    // window has the item's size.
    d->control->polishItems();
    const int width = int(std::ceil(d->item->width()));
    const int height = int(std::ceil(d->item->height()));
    if (width > 0 && height > 0 && d->window->size() != QSize(width, height))
        d->window->setGeometry(0, 0, width, height);
    d->control->polishItems();
}

QImage OffscreenRenderer::grab()
{
    if (!d->item)
        return {};
    settle();
    const qreal width = d->item->width();
    const qreal height = d->item->height();
    if (width <= 0 || height <= 0)
        return {};

    QImage image(int(std::ceil(width * d->scale)), int(std::ceil(height * d->scale)),
        QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(d->scale);
    image.fill(Qt::transparent);
    QQuickRenderTarget target = QQuickRenderTarget::fromPaintDevice(&image);
    target.setDevicePixelRatio(d->scale);
    d->window->setRenderTarget(target);

    d->control->beginFrame();
    d->control->sync();
    d->control->render();
    d->control->endFrame();

    d->window->setRenderTarget(QQuickRenderTarget());
    return image;
}

namespace {

QPointF centreInScene(const QQuickItem *target)
{
    return target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
}

} // namespace

void OffscreenRenderer::Private::send(
    QEvent::Type type, QPointF scenePos, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, scenePos, scenePos, scenePos, button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(window.get(), &event);
}

void OffscreenRenderer::mouseMove(QPointF pos)
{
    // Events reach items only inside the window's area and where layouts have put them.
    settle();
    const QPointF scenePos = d->item ? d->item->mapToScene(pos) : pos;
    d->send(QEvent::MouseMove, scenePos, Qt::NoButton, Qt::NoButton);
}

void OffscreenRenderer::click(QPointF pos)
{
    settle();
    const QPointF scenePos = d->item ? d->item->mapToScene(pos) : pos;
    d->send(QEvent::MouseMove, scenePos, Qt::NoButton, Qt::NoButton);
    d->send(QEvent::MouseButtonPress, scenePos, Qt::LeftButton, Qt::LeftButton);
    d->send(QEvent::MouseButtonRelease, scenePos, Qt::LeftButton, Qt::NoButton);
}

void OffscreenRenderer::click(const QQuickItem *target)
{
    settle();
    click(d->item->mapFromScene(centreInScene(target)));
}

void OffscreenRenderer::mouseMove(const QQuickItem *target)
{
    settle();
    mouseMove(d->item->mapFromScene(centreInScene(target)));
}

bool writePng(const QImage &image, const QString &path)
{
    if (image.isNull())
        return false;
    QDir().mkpath(QFileInfo(path).absolutePath());
    return image.save(path, "PNG");
}

QString rendersDir()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/renders");
}

} // namespace test_render
