#pragma once

#include <QImage>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class QAbstractAnimation;

namespace look {

class NimboPictureItem;

// A picture of the mascot that fills the item (keeping its proportions) and, while
// `floats`, bobs gently: up 8 points and back, 2.5 s each way, eased, forever. Turning
// `floats` off puts the picture back at rest; updates while it floats leave the motion alone.
// The picture follows the motion in whole device pixels: a step of a few hundredths of a
// pixel per frame looks the same, and each step redraws the window (with the software
// renderer about 2.5 ms of the main thread and as much of the pool's, at 60 frames a second
// for as long as the home page is open).
class FloatingNimbo : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QImage image READ image WRITE setImage NOTIFY imageChanged)
    Q_PROPERTY(bool floats READ floats WRITE setFloats NOTIFY floatsChanged)

public:
    explicit FloatingNimbo(QQuickItem *parent = nullptr);
    ~FloatingNimbo() override;

    // A null image shows nothing.
    QImage image() const;
    void setImage(const QImage &image);
    bool floats() const { return floats_; }
    void setFloats(bool floats);

    // Whether the bobbing runs, and how far up the motion is now (0 at rest, up to 8); the
    // picture is there to the nearest device pixel.
    bool bobbing() const;
    qreal lift() const { return lift_; }

Q_SIGNALS:
    void imageChanged();
    void floatsChanged();

protected:
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    void applyFloating();
    void liftTo(qreal lift);

    NimboPictureItem *picture_;
    QPointer<QAbstractAnimation> bob_;
    bool floats_ = false;
    qreal lift_ = 0;
};

} // namespace look
