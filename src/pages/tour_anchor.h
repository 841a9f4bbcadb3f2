#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QRectF>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

class QQmlEngine;
class QJSEngine;

namespace tour {

class TourAnchorAttached;

// How a control tells the tour overlay where it sits. Any Item marks itself with the
// attached property `TourAnchor.target`, set to a target key: a hub tab's raw value for its
// sidebar row, "settings" for the account row at the foot of the sidebar.
//
//     import Parlio.Pages
//     SidebarRow { TourAnchor.target: HubTabText.rawValue(tab) }   // "home", "history", …
//     AccountRow { TourAnchor.target: "settings" }
//
// "tab:" followed by the raw value ("tab:home") marks the same target as the raw value.
// The overlay looks the key up among the marked items that lie inside the content it covers
// (TourAnchors.rectOf) and draws around the item's bounds. A mark adds no drawing and no
// layout. When two visible items in that content carry the same key, the later one in the
// item tree wins. An item that is not visible counts as not laid out: no anchor.
class TourAnchor : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("TourAnchor is an attached property: TourAnchor.target")
    QML_ATTACHED(tour::TourAnchorAttached)
public:
    static TourAnchorAttached *qmlAttachedProperties(QObject *object);
};

class TourAnchorAttached : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QString target READ target WRITE setTarget NOTIFY targetChanged)
public:
    explicit TourAnchorAttached(QObject *owner);
    ~TourAnchorAttached() override;

    QString target() const { return target_; }
    void setTarget(const QString &target);
    QQuickItem *item() const { return item_; }

Q_SIGNALS:
    void targetChanged();

private:
    QPointer<QQuickItem> item_;
    QString target_;
};

// Every marked item of the process. In QML the singleton `TourAnchors`; its `revision`
// changes whenever a mark is set, removed, moved, resized, shown or hidden, so a binding
// that reads it follows the anchors. Marks join the shared instance: the one made on first
// use, or one a test installed before its views were made.
class TourAnchors : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int revision READ revision NOTIFY revisionChanged)
public:
    // An instance of its own, to install. Its constructor stays private: with a public default
    // constructor Qt would make each engine an instance of its own instead of asking create().
    static std::unique_ptr<TourAnchors> make();

    // The shared instance; the test main drops it after each test, so the next use makes a
    // fresh one.
    static TourAnchors &shared();
    static void install(std::unique_ptr<TourAnchors> anchors);
    static TourAnchors *create(QQmlEngine *, QJSEngine *);

    int revision() const { return revision_; }

    // The bounds of the item marked `key` inside `scope` (the scope itself included), in the
    // coordinates of `into`; an empty (null) rectangle when there is none.
    Q_INVOKABLE QRectF rectOf(const QString &key, QQuickItem *scope, QQuickItem *into) const;
    Q_INVOKABLE bool has(const QString &key, QQuickItem *scope) const;
    // The marked item itself, or null.
    QQuickItem *itemOf(const QString &key, QQuickItem *scope) const;

    void add(TourAnchorAttached *anchor);
    void remove(TourAnchorAttached *anchor);
    void touch();

Q_SIGNALS:
    void revisionChanged();

private:
    TourAnchors() = default;

    QList<TourAnchorAttached *> anchors_;
    int revision_ = 0;
};

} // namespace tour
