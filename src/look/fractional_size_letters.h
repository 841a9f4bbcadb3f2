#pragma once

#include "look/fractional_text_layout.h"

#include <QColor>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace look {

// The item under the kit's FractionalSizeText: a plain text at a size that may fall between
// two whole pixels, drawn by the font at that very size. The properties take the values of
// Text's enumerations (Text.Wrap, Text.ElideRight, Text.AlignHCenter, Text.HorizontalFit).
// Its implicit size, baseline and truncation are those of the text laid out as Text would
// at that size: its width is the text's natural width, its height that of its lines at the
// width it is given.
class FractionalSizeLetters : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(qreal pixelSize READ pixelSize WRITE setPixelSize NOTIFY pixelSizeChanged)
    Q_PROPERTY(int weight READ weight WRITE setWeight NOTIFY weightChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    // Plain text only: a name or a version from outside never turns into markup.
    Q_PROPERTY(int textFormat READ textFormat WRITE setTextFormat NOTIFY textFormatChanged)
    Q_PROPERTY(int wrapMode READ wrapMode WRITE setWrapMode NOTIFY wrapModeChanged)
    Q_PROPERTY(int elide READ elide WRITE setElide NOTIFY elideChanged)
    Q_PROPERTY(
        int maximumLineCount READ maximumLineCount WRITE setMaximumLineCount NOTIFY maximumLineCountChanged)
    Q_PROPERTY(int horizontalAlignment READ horizontalAlignment WRITE setHorizontalAlignment NOTIFY
            horizontalAlignmentChanged)
    // Text.FixedSize, or Text.HorizontalFit: the letters shrink, by half pixels down to
    // `minimumPixelSize`, until the text fits its width.
    Q_PROPERTY(int fontSizeMode READ fontSizeMode WRITE setFontSizeMode NOTIFY fontSizeModeChanged)
    Q_PROPERTY(
        qreal minimumPixelSize READ minimumPixelSize WRITE setMinimumPixelSize NOTIFY minimumPixelSizeChanged)
    Q_PROPERTY(bool truncated READ truncated NOTIFY laidOut)
    Q_PROPERTY(int lineCount READ lineCount NOTIFY laidOut)
    Q_PROPERTY(qreal contentWidth READ contentWidth NOTIFY laidOut)
    Q_PROPERTY(qreal contentHeight READ contentHeight NOTIFY laidOut)
    // The pixel size of the font the glyphs are drawn with.
    Q_PROPERTY(qreal glyphPixelSize READ glyphPixelSize NOTIFY laidOut)

public:
    explicit FractionalSizeLetters(QQuickItem *parent = nullptr);

    QString text() const { return request_.text; }
    void setText(const QString &text);
    qreal pixelSize() const { return request_.pixelSize; }
    void setPixelSize(qreal pixelSize);
    int weight() const { return request_.weight; }
    void setWeight(int weight);
    QColor color() const { return color_; }
    void setColor(const QColor &color);
    int textFormat() const { return Qt::PlainText; }
    void setTextFormat(int format);
    int wrapMode() const { return request_.wrap; }
    void setWrapMode(int mode);
    int elide() const { return request_.elide; }
    void setElide(int mode);
    int maximumLineCount() const { return request_.maximumLineCount; }
    void setMaximumLineCount(int count);
    int horizontalAlignment() const { return int(request_.alignment); }
    void setHorizontalAlignment(int alignment);
    int fontSizeMode() const { return request_.fitWidth ? horizontalFit : 0; }
    void setFontSizeMode(int mode);
    qreal minimumPixelSize() const { return request_.minimumPixelSize; }
    void setMinimumPixelSize(qreal pixelSize);

    bool truncated() const { return lines_.truncated; }
    int lineCount() const { return lines_.lineCount; }
    qreal contentWidth() const { return lines_.contentWidth; }
    qreal contentHeight() const { return lines_.contentHeight; }
    qreal glyphPixelSize() const { return lines_.glyphPixelSize; }

Q_SIGNALS:
    void textChanged();
    void pixelSizeChanged();
    void weightChanged();
    void colorChanged();
    void textFormatChanged();
    void wrapModeChanged();
    void elideChanged();
    void maximumLineCountChanged();
    void horizontalAlignmentChanged();
    void fontSizeModeChanged();
    void minimumPixelSizeChanged();
    void laidOut();

protected:
    void componentComplete() override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *data) override;

private:
    // Text's FontSizeMode value for a fit to the width.
    static constexpr int horizontalFit = 1;

    // Sets a layout input and lays the text out again when it changed.
    template <typename T> void change(T &field, T value, void (FractionalSizeLetters::*changed)());
    void layOut();

    FractionalTextRequest request_;
    FractionalTextLines lines_;
    QColor color_ = Qt::black;
};

} // namespace look
