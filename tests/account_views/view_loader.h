#pragma once

#include <QList>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <QVariantMap>

#include <memory>

// Loads a view of Parlio.Account into a window of the given size and records the QML
// warnings met on the way, which a sound view never gives.
class ViewLoader {
public:
    ViewLoader();
    ~ViewLoader();

    QQuickItem *load(const QString &type, const QVariantMap &properties, QSize size = {1060, 760});

    QQuickWindow &window() { return *window_; }
    const QStringList &warnings() const { return warnings_; }

    // The visible text items under `root` whose text is `text`.
    static QList<QQuickItem *> visibleTexts(QQuickItem *root, const QString &text);
    static bool showsText(QQuickItem *root, const QString &text)
    {
        return !visibleTexts(root, text).isEmpty();
    }
    // The first descendant with that object name.
    static QQuickItem *named(QQuickItem *root, const QString &name);

private:
    QQmlEngine engine_;
    std::unique_ptr<QQuickWindow> window_;
    QStringList warnings_;
};
