/*
 * Lets any QML item mark itself with a tour target key and keeps every marked item of the process
 * in one shared registry, so the overlay can find a control's bounds by key. An attached object
 * joins the registry while its normalised target is non-empty and leaves when the target is
 * cleared or the attached object is destroyed. Any move, resize, show, hide or reparent of its
 * item bumps the registry's revision, so QML bindings that read the revision re-run their lookups.
 * A lookup keeps the visible items carrying the key that lie inside the scope, and picks the one
 * whose child-index path from the scope is greatest.
 */
#include "pages/tour_anchor.h"

#include "pages/tour_target.h"
#include "platform/shared_slot.h"

#include <QQmlEngine>

#include <algorithm>
#include <optional>

namespace tour {

namespace {

// The child indices from `scope` down to `item`, or nothing when `item` is outside it.
std::optional<QList<qsizetype>> pathFrom(const QQuickItem *scope, const QQuickItem *item)
{
    // Built from the item upward, so each index is appended leaf first and reversed once the scope
    // is met; an item that is child 2 of A, where A is child 0 of the scope, gives [2, 0] reversed
    // to [0, 2], and the scope itself gives an empty path.
    QList<qsizetype> path;
    for (const QQuickItem *at = item; at; at = at->parentItem()) {
        if (at == scope) {
            std::reverse(path.begin(), path.end());
            return path;
        }
        const QQuickItem *parent = at->parentItem();
        if (parent)
            path.append(parent->childItems().indexOf(const_cast<QQuickItem *>(at)));
    }
    // The walk passed the root without meeting the scope.
    return std::nullopt;
}

platform::SharedSlot<TourAnchors> &slot()
{
    // Never destroyed, so the program's anchors are not either: a mark going at exit, after
    // every static, still finds them.
    static auto *const made = new platform::SharedSlot<TourAnchors>;
    return *made;
}

} // namespace

TourAnchorAttached *TourAnchor::qmlAttachedProperties(QObject *object)
{
    return new TourAnchorAttached(object);
}

TourAnchorAttached::TourAnchorAttached(QObject *owner)
    : QObject(owner)
    , item_(qobject_cast<QQuickItem *>(owner))
{
    if (!item_)
        return;
    // Looks up the shared instance on every call rather than capturing one, so a change goes to
    // whichever instance is installed at that moment.
    auto touch = [] { TourAnchors::shared().touch(); };
    connect(item_, &QQuickItem::xChanged, this, touch);
    connect(item_, &QQuickItem::yChanged, this, touch);
    connect(item_, &QQuickItem::widthChanged, this, touch);
    connect(item_, &QQuickItem::heightChanged, this, touch);
    connect(item_, &QQuickItem::visibleChanged, this, touch);
    connect(item_, &QQuickItem::parentChanged, this, touch);
}

TourAnchorAttached::~TourAnchorAttached()
{
    // Harmless for an anchor that never joined, because remove touches only when something was
    // actually removed.
    TourAnchors::shared().remove(this);
}

void TourAnchorAttached::setTarget(const QString &text)
{
    // Stored in its plain form so that "tab:home" and "home" mark the same target.
    const std::optional<TourTarget> known = TourTarget::fromKey(text);
    const QString target = known ? known->key() : text;
    // Compares the normalised form, so switching from "home" to "tab:home" changes nothing and
    // emits nothing.
    if (target_ == target)
        return;
    target_ = target;
    if (target_.isEmpty())
        TourAnchors::shared().remove(this);
    else
        TourAnchors::shared().add(this);
    Q_EMIT targetChanged();
}

TourAnchors &TourAnchors::shared()
{
    return slot().get(make);
}

std::unique_ptr<TourAnchors> TourAnchors::make()
{
    return std::unique_ptr<TourAnchors>(new TourAnchors);
}

void TourAnchors::install(std::unique_ptr<TourAnchors> anchors)
{
    slot().install(std::move(anchors));
}

TourAnchors *TourAnchors::create(QQmlEngine *, QJSEngine *)
{
    TourAnchors *anchors = &shared();
    // Every engine gets the same process-wide object, so no engine may delete it when it is torn
    // down.
    QQmlEngine::setObjectOwnership(anchors, QQmlEngine::CppOwnership);
    return anchors;
}

QQuickItem *TourAnchors::itemOf(const QString &key, QQuickItem *scope) const
{
    if (!scope || key.isEmpty())
        return nullptr;
    QQuickItem *best = nullptr;
    QList<qsizetype> bestPath;
    for (const TourAnchorAttached *anchor : anchors_) {
        QQuickItem *item = anchor->item();
        if (!item || anchor->target() != key || !item->isVisible())
            continue;
        const auto path = pathFrom(scope, item);
        if (!path)
            continue;
        // QList compares lexicographically, so the later item in tree order wins: [1] beats [0,
        // 2], and a descendant beats its ancestor ([0, 1] beats [0]).
        if (!best || bestPath < *path) {
            best = item;
            bestPath = *path;
        }
    }
    return best;
}

QRectF TourAnchors::rectOf(const QString &key, QQuickItem *scope, QQuickItem *into) const
{
    QQuickItem *item = itemOf(key, scope);
    if (!item || !into)
        return {};
    // The item's own rectangle, from its origin, mapped into the overlay's coordinates.
    return item->mapRectToItem(into, QRectF(0, 0, item->width(), item->height()));
}

bool TourAnchors::has(const QString &key, QQuickItem *scope) const
{
    return itemOf(key, scope) != nullptr;
}

void TourAnchors::add(TourAnchorAttached *anchor)
{
    // Keeps each anchor listed once, but still bumps the revision.
    if (!anchors_.contains(anchor))
        anchors_.append(anchor);
    touch();
}

void TourAnchors::remove(TourAnchorAttached *anchor)
{
    // Bumps only when something was removed, so removing an unlisted anchor emits nothing.
    if (anchors_.removeAll(anchor) > 0)
        touch();
}

void TourAnchors::touch()
{
    ++revision_;
    Q_EMIT revisionChanged();
}

} // namespace tour
