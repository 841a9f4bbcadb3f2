#pragma once

#include <QList>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <QVariantMap>

#include <memory>

// Loads a page of Parlio.Hub into a shown offscreen window and records the QML warnings
// met on the way, which a sound page never gives.
class PageLoader {
public:
    PageLoader();
    ~PageLoader();

    QQuickItem *load(const QString &type, const QVariantMap &properties, QSize size = {900, 700});
    // Lets the views lay out and the list build its rows.
    void settle();

    const QStringList &warnings() const { return warnings_; }

    // The visible text items (Text or TextEdit) under `root` whose text is `text`.
    static QList<QQuickItem *> visibleTexts(QQuickItem *root, const QString &text);
    static bool showsText(QQuickItem *root, const QString &text)
    {
        return !visibleTexts(root, text).isEmpty();
    }
    // The visible descendants with that object name.
    static QList<QQuickItem *> named(QQuickItem *root, const QString &name);

private:
    QQmlEngine engine_;
    std::unique_ptr<QQuickWindow> window_;
    QStringList warnings_;
};
