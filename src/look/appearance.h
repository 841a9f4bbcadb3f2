#pragma once

#include "look/theme.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace look {

class AppearanceAttached;

// Per-view appearance, as an attached property that every item inherits from its ancestors
// (item parents, then the window, then QObject parents):
//
//     Window { Appearance.forced: "day" }      // this window draws day whatever the theme
//     Rectangle { color: Appearance.dark ? ... } // this item's resolved appearance
//
// `forced` is "night", "day" or "" (inherit). Where no ancestor forces one, the application's
// appearance (Theme::appDark()) applies. The palette `UI` resolves its colours through this,
// so a view forced to day inside a night application draws day colours.
class Appearance : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Appearance is an attached property")
    QML_ATTACHED(look::AppearanceAttached)
public:
    static AppearanceAttached *qmlAttachedProperties(QObject *object);

    // Forces `target` (an item, a window, any object of a view tree) and what it holds to
    // night or day; Mode::Auto or none removes the forcing. For the screen generator and
    // C++-built windows.
    static void force(QObject *target, std::optional<Theme::Mode> mode);
    // Whether `target` draws dark, resolved through its ancestors.
    static bool isDark(const QObject *target);
    // The appearance attached to `object`, made when `create` asks for it. None before the
    // Parlio.Look types are registered (no engine has imported the module yet), since no view
    // can have set one then.
    static AppearanceAttached *attachedTo(const QObject *object, bool create);
};

class AppearanceAttached : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QString forced READ forcedName WRITE setForcedName NOTIFY forcedChanged)
    Q_PROPERTY(bool dark READ dark NOTIFY darkChanged)
public:
    explicit AppearanceAttached(QObject *target);

    std::optional<bool> forced() const { return forced_; }
    void setForced(std::optional<bool> dark);
    QString forcedName() const;
    void setForcedName(const QString &name);

    bool dark() const { return dark_; }

Q_SIGNALS:
    void forcedChanged();
    void darkChanged();

private:
    void follow();
    void rechain();
    void refresh();

    QPointer<QObject> target_;
    std::optional<bool> forced_;
    bool dark_ = false;
    // One link of the chain above the target, from the target up: the object, compared only
    // and never followed, and the connections that watch it.
    struct Watched {
        const QObject *link = nullptr;
        QList<QMetaObject::Connection> connections;
    };
    QList<Watched> watched_;
};

} // namespace look
