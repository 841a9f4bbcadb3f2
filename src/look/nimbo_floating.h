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

    // Whether the bobbing runs, and how far up the picture is now (0 at rest, up to 8).
    bool bobbing() const;
    qreal lift() const;

Q_SIGNALS:
    void imageChanged();
    void floatsChanged();

protected:
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    void applyFloating();

    NimboPictureItem *picture_;
    QPointer<QAbstractAnimation> bob_;
    bool floats_ = false;
};

} // namespace look
