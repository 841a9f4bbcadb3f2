#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>

// Loads a page of Parlio.Pages into an offscreen window of the given size and records the
// QML warnings met on the way, which a sound page never gives.
class PageLoader {
public:
    PageLoader();
    ~PageLoader();

    QQuickItem *load(const QString &type, const QVariantMap &properties, QSize size = {1000, 1400});
    // Lets bindings, layouts and timers run for `ms` milliseconds.
    static void settle(int ms = 50);

    QQuickWindow &window() { return *window_; }
    const QStringList &warnings() const { return warnings_; }

    // The visible text items under `root` whose text is `text`.
    static QList<QQuickItem *> visibleTexts(QQuickItem *root, const QString &text);
    static bool showsText(QQuickItem *root, const QString &text)
    {
        return !visibleTexts(root, text).isEmpty();
    }
    // Every visible descendant with that object name, in tree order.
    static QList<QQuickItem *> named(QQuickItem *root, const QString &name);

private:
    QQmlEngine engine_;
    std::unique_ptr<QQuickWindow> window_;
    QStringList warnings_;
};

// The two fields of the hub's navigation state that the report page reads and writes.
class NavDouble : public QObject {
    Q_OBJECT
    Q_PROPERTY(int report MEMBER report NOTIFY reportChanged)
    Q_PROPERTY(int reportOffset MEMBER reportOffset NOTIFY reportOffsetChanged)
public:
    int report = 1; // week
    int reportOffset = 0;
Q_SIGNALS:
    void reportChanged();
    void reportOffsetChanged();
};
