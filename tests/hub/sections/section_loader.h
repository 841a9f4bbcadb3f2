#pragma once

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStringList>
#include <QVariantMap>

#include <memory>

// Loads one Parlio.Hub view in an offscreen window and finds its parts by object name or text.
class SectionLoader {
public:
    SectionLoader();
    ~SectionLoader();

    QQuickItem *load(const QString &type, const QVariantMap &properties = {}, QSize size = {720, 900});
    QStringList warnings() const { return warnings_; }

    static QQuickItem *named(QQuickItem *root, const QString &name);
    // Every visible Text item under `root` showing exactly `text`.
    static QList<QQuickItem *> visibleTexts(QQuickItem *root, const QString &text);

private:
    QQmlEngine engine_;
    std::unique_ptr<QQuickWindow> window_;
    QStringList warnings_;
};
