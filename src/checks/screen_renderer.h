#pragma once

#include "checks/png_writer.h"

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>
#include <optional>
#include <utility>

class QQmlEngine;
class QQuickItem;
class QQuickWindow;

namespace checks {

// A view to draw: a type of one of Parlio's QML modules and its initial (required)
// properties.
struct ViewRecipe {
    QString module;
    QString type;
    QVariantMap properties;
};

// The rendering routes of the screen generator. Each writes "<name>.png" into the output
// folder, or nothing: a view that cannot be made, drawn, encoded or written is skipped
// without a word, and the run goes on.
class ScreenRenderer {
public:
    ScreenRenderer(QQmlEngine &engine, QString outputDir);
    // Waits for the pictures still being encoded.
    ~ScreenRenderer();

    // Blocks until every picture drawn so far is written (or skipped).
    void finish();

    // The fixed-size route: the view framed at `size`, hosted in a borderless window of
    // that size that is never shown, captured after a 0.4 s turn of the event loop so
    // that queued work (view updates, tasks the views start) runs first.
    void shoot(const QString &name, const ViewRecipe &view, QSizeF size);

    // The fixed-size route, grown downwards when the view's scrolled content is taller: once
    // settled, the item named `scroller` (a Flickable) is asked for its content height, and the
    // picture is made tall enough to show it all, so that nothing is cut by the frame.
    void shootGrowing(const QString &name, const ViewRecipe &view, QSizeF least, const QString &scroller);

    // The same capture in a window larger than the view's frame, the view at its centre.
    void shootCentred(const QString &name, const ViewRecipe &view, QSizeF window, QSizeF frame);

    // The fitting-size route: like shoot(), in a window of the view's own implicit size,
    // after a turn of `settleMs` (0.4 s unless given).
    void shootFitting(const QString &name, const ViewRecipe &view, int settleMs = defaultSettleMs);
    // The same picture, handed back instead of written; null when the view cannot be made.
    // `background` shows wherever the view paints nothing (the run's window colour if none).
    QImage captureFitting(
        const ViewRecipe &view, int settleMs, std::optional<QColor> background = std::nullopt);

    // The fitting-size route with a `margin` of `backdrop` around the view, which takes its own
    // size: a floating panel shown over a plain surface.
    void shootFramed(
        const QString &name, const ViewRecipe &view, double margin, QColor backdrop, int settleMs);

    // The image-renderer route: the view at its own size with a 12-point inset on every
    // edge, two pixels per point, transparent wherever the view paints nothing.
    void renderImage(const QString &name, const ViewRecipe &view);
    // The same route without the inset, for a panel with rounded corners: the picture is
    // the panel's own size, transparent outside its corners as on a composited desktop.
    void renderPanel(const QString &name, const ViewRecipe &view);

    // The image-renderer route on a canvas of `canvas` points (the view's own size with the
    // inset `at` on every edge when absent), the view at `at`; null when it cannot be made.
    QImage drawTransparent(const ViewRecipe &view, std::optional<QSizeF> canvas, QPointF at);

    // "<name>.png", or the name unchanged when it already ends in ".png".
    static QString fileName(const QString &name);

    // The longest turn of the event loop before each capture.
    static constexpr int defaultSettleMs = 400;
    // Every turn is scaled to `percent` of its length (PARLIO_SNAPSHOT_SETTLE_PERCENT), so a
    // test can run the generator quickly; 100 draws as the application would.
    void setSettlePercent(int percent) { settlePercent_ = percent; }
    // Each picture's shown texts are appended to `path`, one "<picture>\t<text>" line each
    // (PARLIO_SNAPSHOT_TEXTS), so that a test can read what the pictures say; none when empty.
    void setTextsFile(QString path) { textsFile_ = std::move(path); }

private:
    // Turns the event loop before a capture, then notes the texts the window shows.
    void settle(const QQuickWindow &window, int ms);
    void renderTransparent(const QString &name, const ViewRecipe &view, double inset);
    QQuickItem *create(const ViewRecipe &view, QQuickWindow &window);
    // Encodes and writes on a worker thread, so the next screen is drawn meanwhile.
    void write(const QString &name, const QImage &image);

    QQmlEngine &engine_;
    QString outputDir_;
    int settlePercent_ = 100;
    QString textsFile_;
    QStringList drawnTexts_; // the texts of the window settled last
    PngWriter encoders_;
};

} // namespace checks
