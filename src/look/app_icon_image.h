#pragma once

#include <QImage>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace look {

// Draws the cached icon of the application at `path`, stretched to the item's size.
// AppIcon.qml puts the placeholder in its place when the path is empty; this item never
// asks the cache for an empty path.
class AppIconImage : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString path READ path WRITE setPath NOTIFY pathChanged)
    Q_PROPERTY(bool hasImage READ hasImage NOTIFY pathChanged)

public:
    explicit AppIconImage(QQuickItem *parent = nullptr);

    QString path() const { return path_; }
    void setPath(const QString &path);
    bool hasImage() const { return !image_.isNull(); }

Q_SIGNALS:
    void pathChanged();

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *data) override;

private:
    QString path_;
    QImage image_;
    bool imageChanged_ = false;
};

} // namespace look
