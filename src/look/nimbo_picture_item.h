#pragma once

#include <QImage>
#include <QQuickPaintedItem>

namespace look {

// Paints one picture fitted into the item, keeping its proportions; nothing without one.
class NimboPictureItem : public QQuickPaintedItem {
    Q_OBJECT
public:
    explicit NimboPictureItem(QQuickItem *parent = nullptr);

    const QImage &picture() const { return picture_; }
    void setPicture(const QImage &picture);

    void paint(QPainter *painter) override;

private:
    QImage picture_;
};

} // namespace look
