#pragma once

#include <QImage>
#include <QPointF>
#include <QString>

#include <memory>

class QQmlEngine;
class QQuickItem;

namespace test_render {

// Renders QML items into images with the software scene graph, off any screen, at a
// device scale of 2 on a transparent background: a 100 × 50 item gives a 200 × 100 image.
//
//   OffscreenRenderer renderer(engine);
//   QQuickItem *card = renderer.load("import Parlio.Look\nCard { width: 200 }");
//   renderer.writePng(renderer.grab(), rendersDir() + "/card.png");
//
// The engine must have been prepared (look::prepareEngine) and must outlive the renderer.
class OffscreenRenderer {
public:
    explicit OffscreenRenderer(QQmlEngine &engine, qreal scale = 2.0);
    ~OffscreenRenderer();
    OffscreenRenderer(const OffscreenRenderer &) = delete;
    OffscreenRenderer &operator=(const OffscreenRenderer &) = delete;

    // Creates the item described by `qml` (a whole QML document) and shows it in the
    // renderer's window, replacing the previous one. Null on error, see errorString().
    QQuickItem *load(const QByteArray &qml);
    // The same from a QML file.
    QQuickItem *loadFile(const QString &path);
    QString errorString() const;

    // The item shown, or null.
    QQuickItem *item() const;

    // Lays the item out (runs the pending polish of layouts and positioners) and sizes the
    // window to it, without rendering. grab() does this first.
    void settle();

    // Renders the item in its current state. The image is sized from the item's width and
    // height (or its implicit size when those are 0), times the scale; its device pixel
    // ratio is the scale.
    QImage grab();

    qreal scale() const;

    // Pointer input, in the coordinates of the loaded item, delivered as the window system
    // would: a move (hover follows it), or a left click (press and release).
    void mouseMove(QPointF pos);
    void click(QPointF pos);
    // The same at the centre of `target`, any item inside the loaded one.
    void click(const QQuickItem *target);
    void mouseMove(const QQuickItem *target);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// Writes `image` as a PNG file, making the folder first. False on failure.
bool writePng(const QImage &image, const QString &path);

// Folder for rendered images beside the running test executable ("renders"), so that the
// PNG files land in the build tree.
QString rendersDir();

} // namespace test_render
