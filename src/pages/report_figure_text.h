#pragma once

#include <QColor>
#include <QFont>
#include <QQuickPaintedItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace pages {

// One line of large figure text filled with a vertical gradient (the headline of the
// reports and the home page's total), drawn with QPainter so that it looks the same with
// every scene-graph backend, the software one of the screen renderer included. When the
// item is narrower than the text, the text shrinks to fit, down to `minimumScale` of its
// size, and is cut beyond that.
class FigureText : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY layoutChanged)
    Q_PROPERTY(qreal pixelSize READ pixelSize WRITE setPixelSize NOTIFY layoutChanged)
    // A QFont weight: 400 regular, 600 semibold, … .
    Q_PROPERTY(int weight READ weight WRITE setWeight NOTIFY layoutChanged)
    Q_PROPERTY(qreal letterSpacing READ letterSpacing WRITE setLetterSpacing NOTIFY layoutChanged)
    Q_PROPERTY(qreal minimumScale READ minimumScale WRITE setMinimumScale NOTIFY layoutChanged)
    Q_PROPERTY(QColor topColor READ topColor WRITE setTopColor NOTIFY colorsChanged)
    Q_PROPERTY(QColor bottomColor READ bottomColor WRITE setBottomColor NOTIFY colorsChanged)
    // The scale the text is drawn at for the current width (1 when it fits).
    Q_PROPERTY(qreal fitScale READ fitScale NOTIFY fitScaleChanged)

public:
    explicit FigureText(QQuickItem *parent = nullptr);

    QString text() const { return text_; }
    void setText(const QString &text);
    qreal pixelSize() const { return pixelSize_; }
    void setPixelSize(qreal size);
    int weight() const { return weight_; }
    void setWeight(int weight);
    qreal letterSpacing() const { return letterSpacing_; }
    void setLetterSpacing(qreal spacing);
    qreal minimumScale() const { return minimumScale_; }
    void setMinimumScale(qreal scale);
    QColor topColor() const { return top_; }
    void setTopColor(const QColor &color);
    QColor bottomColor() const { return bottom_; }
    void setBottomColor(const QColor &color);
    qreal fitScale() const;

    void paint(QPainter *painter) override;

    // The font at a scale of the pixel size.
    QFont font(qreal scale = 1) const;

Q_SIGNALS:
    void layoutChanged();
    void colorsChanged();
    void fitScaleChanged();

protected:
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    void relayout();
    qreal naturalWidth() const;

    QString text_;
    qreal pixelSize_ = 28;
    int weight_ = QFont::DemiBold;
    qreal letterSpacing_ = 0;
    qreal minimumScale_ = 0.6;
    QColor top_ = Qt::black;
    QColor bottom_ = Qt::black;
};

} // namespace pages
