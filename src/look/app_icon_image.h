#pragma once

#include <QImage>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace look {

// Draws the cached icon of the application at `path`, stretched to the item's size.
// AppIcon.qml puts the placeholder in its place when the path is empty; this item never
// asks the cache for an empty path. With `generic` false, an application without a readable
// icon of its own draws nothing rather than the desktop's generic application icon, and
// `hasImage` tells its view to show a placeholder of its own.
class AppIconImage : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString path READ path WRITE setPath NOTIFY pathChanged)
    Q_PROPERTY(bool generic READ generic WRITE setGeneric NOTIFY genericChanged)
    Q_PROPERTY(bool hasImage READ hasImage NOTIFY hasImageChanged)

public:
    explicit AppIconImage(QQuickItem *parent = nullptr);

    QString path() const { return path_; }
    void setPath(const QString &path);
    bool generic() const { return generic_; }
    void setGeneric(bool generic);
    bool hasImage() const { return !image_.isNull(); }

Q_SIGNALS:
    void pathChanged();
    void genericChanged();
    void hasImageChanged();

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *data) override;

private:
    void load();

    QString path_;
    bool generic_ = true;
    QImage image_;
    bool imageChanged_ = false;
};

} // namespace look
