#pragma once

#include <QList>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <QVariantMap>

#include <memory>

// Loads a piece of QML into a shown offscreen window and records every QML warning met on
// the way, which a sound view never gives.
class QmlScene {
public:
    QmlScene();
    ~QmlScene();

    // `source` is a whole QML document; `properties` are set before it completes.
    QQuickItem *load(const QByteArray &source, const QVariantMap &properties = {}, QSize size = {900, 700});
    // "import QtQuick; import Parlio.Pages; <type> {}" with the given properties.
    QQuickItem *loadType(const QString &type, const QVariantMap &properties = {}, QSize size = {900, 700});

    QQuickWindow &window() { return *window_; }
    QQmlEngine &engine() { return engine_; }
    const QStringList &warnings() const { return warnings_; }
    // Lets bindings, layouts and the window settle.
    void settle();

    static QList<QQuickItem *> visibleTexts(QQuickItem *root, const QString &text);
    static bool showsText(QQuickItem *root, const QString &text)
    {
        return !visibleTexts(root, text).isEmpty();
    }
    // Visible text items whose text starts with `prefix`.
    static QStringList textsStartingWith(QQuickItem *root, const QString &prefix);
    static QQuickItem *named(QQuickItem *root, const QString &name);
    static QList<QQuickItem *> allNamed(QQuickItem *root, const QString &name);

private:
    QQmlEngine engine_;
    std::unique_ptr<QQuickWindow> window_;
    QStringList warnings_;
};
