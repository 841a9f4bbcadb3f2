#include "look/appearance.h"

#include "look/look_log.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqml.h>

#include <algorithm>
#include <atomic>

namespace look {

namespace {

// Tells every attached appearance that some forcing changed somewhere, so each re-resolves
// its own chain. Forcing is rare (window creation, screen generator), resolving is cheap.
class ForcingBus : public QObject {
    Q_OBJECT
public:
    static ForcingBus &instance()
    {
        static ForcingBus *const bus = new ForcingBus;
        return *bus;
    }
Q_SIGNALS:
    void changed();
};

// The next object up the view tree: an item's parent item, then its window; a window's
// transient parent (a dialog follows its window); else the QObject parent.
QObject *above(const QObject *object)
{
    if (const auto *item = qobject_cast<const QQuickItem *>(object)) {
        if (QQuickItem *parent = item->parentItem())
            return parent;
        if (QQuickWindow *window = item->window())
            return window;
    } else if (const auto *window = qobject_cast<const QWindow *>(object)) {
        if (QWindow *transient = window->transientParent())
            return transient;
    }
    return object->parent();
}

// Qt's qmlAttachedPropertiesObject<Appearance>() keeps the lookup of its first call for the
// whole run, even a lookup made before the Parlio.Look types were registered: one C++ item
// asking its appearance before any engine imported the module would leave every later view
// without one. This lookup is kept only once it has found the function.
QQmlAttachedPropertiesFunc attachedFunction()
{
    static std::atomic<QQmlAttachedPropertiesFunc> found = nullptr;
    QQmlAttachedPropertiesFunc function = found.load(std::memory_order_acquire);
    if (!function) {
        function = qmlAttachedPropertiesFunction(nullptr, &Appearance::staticMetaObject);
        found.store(function, std::memory_order_release);
    }
    return function;
}

AppearanceAttached *existing(const QObject *object)
{
    return Appearance::attachedTo(object, false);
}

} // namespace

AppearanceAttached *Appearance::qmlAttachedProperties(QObject *object)
{
    return new AppearanceAttached(object);
}

AppearanceAttached *Appearance::attachedTo(const QObject *object, bool create)
{
    const QQmlAttachedPropertiesFunc function = attachedFunction();
    if (!function)
        return nullptr;
    return qobject_cast<AppearanceAttached *>(
        qmlAttachedPropertiesObject(const_cast<QObject *>(object), function, create));
}

void Appearance::force(QObject *target, std::optional<Theme::Mode> mode)
{
    auto *attached = attachedTo(target, true);
    if (!attached) {
        qCWarning(lookLog) << "Parlio : apparence imposée avant que les vues ne soient chargées";
        return;
    }
    if (!mode || *mode == Theme::Mode::Auto)
        attached->setForced(std::nullopt);
    else
        attached->setForced(*mode == Theme::Mode::Night);
}

bool Appearance::isDark(const QObject *target)
{
    for (const QObject *object = target; object; object = above(object)) {
        if (const AppearanceAttached *attached = existing(object); attached && attached->forced())
            return *attached->forced();
    }
    return Theme::appDark();
}

AppearanceAttached::AppearanceAttached(QObject *target)
    : QObject(target)
    , target_(target)
{
    connect(&Theme::shared(), &Theme::appearanceChanged, this, &AppearanceAttached::refresh);
    connect(&ForcingBus::instance(), &ForcingBus::changed, this, &AppearanceAttached::refresh);
    follow();
    dark_ = Appearance::isDark(target_);
}

void AppearanceAttached::setForced(std::optional<bool> dark)
{
    if (forced_ == dark)
        return;
    forced_ = dark;
    Q_EMIT forcedChanged();
    Q_EMIT ForcingBus::instance().changed();
}

QString AppearanceAttached::forcedName() const
{
    if (!forced_)
        return {};
    return Theme::rawValue(*forced_ ? Theme::Mode::Night : Theme::Mode::Day);
}

void AppearanceAttached::setForcedName(const QString &name)
{
    const auto mode = Theme::fromRawValue(name);
    if (!mode || *mode == Theme::Mode::Auto)
        setForced(std::nullopt);
    else
        setForced(*mode == Theme::Mode::Night);
}

// Watches every link of the chain above the target, because items are often created before
// they are placed in their final parent (delegates, loaders, C++-built trees): each item's
// parent, each window's transient parent, and the window of the first item only, since the
// items of one tree share their window and the first sees every change of it. Trees gain and
// lose their window, and move, as a whole: the links below the change keep their
// connections, so a tree's items do not each disconnect and reconnect their whole chain.
void AppearanceAttached::follow()
{
    QList<const QObject *> chain;
    for (QObject *object = target_; object; object = above(object))
        chain << object;
    const auto connected = [](const Watched &watched) {
        return std::all_of(watched.connections.cbegin(), watched.connections.cend(),
            [](const QMetaObject::Connection &connection) { return bool(connection); });
    };
    qsizetype kept = 0;
    while (kept < chain.size() && kept < watched_.size() && watched_.at(kept).link == chain.at(kept)
        && connected(watched_.at(kept)))
        ++kept;
    for (qsizetype i = kept; i < watched_.size(); ++i) {
        for (const auto &connection : std::as_const(watched_.at(i).connections))
            disconnect(connection);
    }
    watched_.resize(kept);
    const auto firstItem = std::find_if(chain.cbegin(), chain.cend(),
        [](const QObject *link) { return qobject_cast<const QQuickItem *>(link) != nullptr; });
    for (qsizetype i = kept; i < chain.size(); ++i) {
        Watched watched{chain.at(i), {}};
        if (const auto *item = qobject_cast<const QQuickItem *>(chain.at(i))) {
            watched.connections << connect(
                item, &QQuickItem::parentChanged, this, &AppearanceAttached::rechain);
            if (chain.cbegin() + i == firstItem)
                watched.connections << connect(
                    item, &QQuickItem::windowChanged, this, &AppearanceAttached::rechain);
        } else if (const auto *window = qobject_cast<const QWindow *>(chain.at(i))) {
            watched.connections << connect(
                window, &QWindow::transientParentChanged, this, &AppearanceAttached::rechain);
        }
        watched_.append(std::move(watched));
    }
}

void AppearanceAttached::rechain()
{
    follow();
    refresh();
}

void AppearanceAttached::refresh()
{
    if (!target_)
        return;
    const bool dark = Appearance::isDark(target_);
    if (dark == dark_)
        return;
    dark_ = dark;
    Q_EMIT darkChanged();
}

} // namespace look

#include "appearance.moc"
