#include "look/appearance.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqml.h>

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

AppearanceAttached *existing(const QObject *object)
{
    return qobject_cast<AppearanceAttached *>(qmlAttachedPropertiesObject<Appearance>(object, false));
}

} // namespace

AppearanceAttached *Appearance::qmlAttachedProperties(QObject *object)
{
    return new AppearanceAttached(object);
}

void Appearance::force(QObject *target, std::optional<Theme::Mode> mode)
{
    auto *attached
        = qobject_cast<AppearanceAttached *>(qmlAttachedPropertiesObject<Appearance>(target, true));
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
// they are placed in their final parent (delegates, loaders, C++-built trees).
void AppearanceAttached::follow()
{
    for (const auto &connection : std::as_const(ancestry_))
        disconnect(connection);
    ancestry_.clear();
    for (QObject *object = target_; object; object = above(object)) {
        if (auto *item = qobject_cast<QQuickItem *>(object)) {
            ancestry_ << connect(item, &QQuickItem::parentChanged, this, &AppearanceAttached::rechain);
            ancestry_ << connect(item, &QQuickItem::windowChanged, this, &AppearanceAttached::rechain);
        } else if (auto *window = qobject_cast<QWindow *>(object)) {
            ancestry_ << connect(
                window, &QWindow::transientParentChanged, this, &AppearanceAttached::rechain);
        }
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
