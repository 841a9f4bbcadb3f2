#include "checks/screen_renderer.h"

#include "checks/view_settle.h"
#include "checks/window_appearance.h"

#include "look/fractional_size_letters.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickRenderControl>
#include <QQuickRenderTarget>
#include <QQuickWindow>

#include <cmath>
#include <utility>

namespace checks {

namespace {

constexpr double imageInset = 12;
constexpr double imageScale = 2;

QSize pixels(QSizeF points)
{
    return points.toSize();
}

// The texts a picture shows: every text item (the kit's half-size texts too), placeholders
// included, under `item` that is visible and not fully transparent.
void collectShownTexts(const QQuickItem &item, QStringList &texts)
{
    if (!item.isVisible() || item.opacity() <= 0)
        return;
    if (item.inherits("QQuickText") || item.inherits("QQuickTextEdit") || item.inherits("QQuickTextInput")
        || qobject_cast<const look::FractionalSizeLetters *>(&item)) {
        const QString text = item.property("text").toString();
        if (!text.isEmpty())
            texts.append(text);
    }
    for (const QQuickItem *child : item.childItems())
        collectShownTexts(*child, texts);
}

} // namespace

ScreenRenderer::ScreenRenderer(QQmlEngine &engine, QString outputDir)
    : engine_(engine)
    , outputDir_(std::move(outputDir))
{
    // The look module registers its types (the appearance a window is given among them)
    // when it is first imported.
    QQmlComponent warmUp(&engine_);
    warmUp.setData("import Parlio.Look\nimport QtQml\nQtObject {}\n", QUrl());
    delete warmUp.create();
}

void ScreenRenderer::settle(const QQuickWindow &window, int ms)
{
    settleView(window, ms * settlePercent_ / 100);
    if (textsFile_.isEmpty())
        return;
    drawnTexts_.clear();
    collectShownTexts(*window.contentItem(), drawnTexts_);
}

QString ScreenRenderer::fileName(const QString &name)
{
    return name.endsWith(QStringLiteral(".png")) ? name : name + QStringLiteral(".png");
}

QQuickItem *ScreenRenderer::create(const ViewRecipe &view, QQuickWindow &window)
{
    QQmlComponent component(&engine_);
    component.setData("import " + view.module.toUtf8() + "\n" + view.type.toUtf8() + " {}\n",
        QUrl(QStringLiteral("qrc:/parlio-screens/") + view.type + QStringLiteral(".qml")));
    if (component.isError())
        return nullptr;
    QObject *object = component.createWithInitialProperties(view.properties);
    auto *item = qobject_cast<QQuickItem *>(object);
    if (!item) {
        delete object;
        return nullptr;
    }
    item->setParent(window.contentItem());
    item->setParentItem(window.contentItem());
    return item;
}

void ScreenRenderer::shoot(const QString &name, const ViewRecipe &view, QSizeF size)
{
    shootCentred(name, view, size, size);
}

void ScreenRenderer::shootCentred(
    const QString &name, const ViewRecipe &view, QSizeF windowSize, QSizeF frame)
{
    QQuickWindow window;
    window.setFlags(Qt::FramelessWindowHint);
    window.resize(pixels(windowSize));
    applyRunAppearance(window);
    QQuickItem *item = create(view, window);
    if (!item)
        return;
    item->setSize(frame);
    item->setPosition({(windowSize.width() - frame.width()) / 2, (windowSize.height() - frame.height()) / 2});
    settle(window, defaultSettleMs);
    write(name, window.grabWindow());
}

void ScreenRenderer::shootGrowing(
    const QString &name, const ViewRecipe &view, QSizeF least, const QString &scroller)
{
    QQuickWindow window;
    window.setFlags(Qt::FramelessWindowHint);
    window.resize(pixels(least));
    applyRunAppearance(window);
    QQuickItem *item = create(view, window);
    if (!item)
        return;
    item->setSize(least);
    settle(window, defaultSettleMs);
    // A window that is never shown lays its columns out only when it is drawn: one drawing
    // first, so that the content's height is the one the picture will show.
    window.grabWindow();
    if (const auto *scrolled = item->findChild<QQuickItem *>(scroller)) {
        const qreal top = item->mapFromItem(scrolled, QPointF(0, 0)).y();
        const qreal needed = std::ceil(top + scrolled->property("contentHeight").toReal());
        if (needed > least.height()) {
            const QSizeF grown(least.width(), needed);
            window.resize(pixels(grown));
            item->setSize(grown);
            settle(window, defaultSettleMs);
        }
    }
    write(name, window.grabWindow());
}

void ScreenRenderer::shootFitting(const QString &name, const ViewRecipe &view, int settleMs)
{
    write(name, captureFitting(view, settleMs));
}

QImage ScreenRenderer::captureFitting(const ViewRecipe &view, int settleMs, std::optional<QColor> background)
{
    QQuickWindow window;
    window.setFlags(Qt::FramelessWindowHint);
    applyRunAppearance(window);
    if (background)
        window.setColor(*background);
    QQuickItem *item = create(view, window);
    if (!item)
        return {};
    // The view's content decides the size of the picture.
    const QSizeF own(std::ceil(item->implicitWidth()), std::ceil(item->implicitHeight()));
    if (own.isEmpty())
        return {};
    window.resize(pixels(own));
    item->setSize(own);
    settle(window, settleMs);
    return window.grabWindow();
}

void ScreenRenderer::shootFramed(
    const QString &name, const ViewRecipe &view, double margin, QColor backdrop, int settleMs)
{
    QQuickWindow window;
    window.setFlags(Qt::FramelessWindowHint);
    applyRunAppearance(window);
    window.setColor(backdrop);
    QQuickItem *item = create(view, window);
    if (!item)
        return;
    const QSizeF own(std::ceil(item->implicitWidth()), std::ceil(item->implicitHeight()));
    if (own.isEmpty())
        return;
    window.resize(pixels(own + QSizeF(2 * margin, 2 * margin)));
    item->setSize(own);
    item->setPosition({margin, margin});
    settle(window, settleMs);
    write(name, window.grabWindow());
}

void ScreenRenderer::renderImage(const QString &name, const ViewRecipe &view)
{
    renderTransparent(name, view, imageInset);
}

void ScreenRenderer::renderPanel(const QString &name, const ViewRecipe &view)
{
    renderTransparent(name, view, 0);
}

void ScreenRenderer::renderTransparent(const QString &name, const ViewRecipe &view, double inset)
{
    const QImage image = drawTransparent(view, std::nullopt, {inset, inset});
    if (!image.isNull())
        write(name, image);
}

QImage ScreenRenderer::drawTransparent(const ViewRecipe &view, std::optional<QSizeF> canvasSize, QPointF at)
{
    // Drawn through a render control into a cleared image: what the view does not paint
    // stays transparent, which a window grab cannot promise.
    QQuickRenderControl control;
    QQuickWindow window(&control);
    applyRunAppearance(window);
    window.setColor(Qt::transparent);
    // Two pixels per point: the scene is drawn through a scale of two, so text and shapes
    // are rasterised at the finer size rather than enlarged afterwards.
    auto *canvas = new QQuickItem(window.contentItem());
    canvas->setTransformOrigin(QQuickItem::TopLeft);
    canvas->setScale(imageScale);
    QQuickItem *item = create(view, window);
    if (!item)
        return {};
    item->setParentItem(canvas);
    // The view's own size once its layouts have settled: they settle on polish, and a size
    // read before would measure a text that wraps on one line and cut the picture short.
    QSizeF own(item->implicitWidth(), item->implicitHeight());
    for (int pass = 0; pass < 4 && !own.isEmpty(); ++pass) {
        item->setSize(own);
        control.polishItems();
        const QSizeF settled(item->implicitWidth(), item->implicitHeight());
        if (settled == own)
            break;
        own = settled;
    }
    if (own.isEmpty())
        return {};
    item->setSize(own);
    item->setPosition(at);
    // Without a canvas size, the view's own with the same inset on every edge.
    const QSizeF padded = canvasSize.value_or(own + QSizeF(2 * at.x(), 2 * at.y()));
    canvas->setSize(padded);
    const QSize size = pixels(padded * imageScale);
    window.resize(size);
    window.contentItem()->setSize(size);
    settle(window, defaultSettleMs);

    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    window.setRenderTarget(QQuickRenderTarget::fromPaintDevice(&image));
    control.polishItems();
    control.beginFrame();
    control.sync();
    control.render();
    control.endFrame();
    return image;
}

ScreenRenderer::~ScreenRenderer()
{
    finish();
}

void ScreenRenderer::finish()
{
    encoders_.finish();
}

void ScreenRenderer::write(const QString &name, const QImage &image)
{
    encoders_.write(image, QDir(outputDir_).filePath(fileName(name)));
    if (textsFile_.isEmpty())
        return;
    QFile texts(textsFile_);
    if (!texts.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    for (QString text : std::as_const(drawnTexts_)) {
        text.replace(u'\n', u' ').replace(u'\t', u' ');
        texts.write((fileName(name) + u'\t' + text + u'\n').toUtf8());
    }
    drawnTexts_.clear();
}

} // namespace checks
