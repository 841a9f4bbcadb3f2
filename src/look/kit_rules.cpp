#include "look/kit_rules.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QVariantMap>

#include <algorithm>

namespace look {

QString Kit::wordCount(qint64 words)
{
    return QString::number(words) + QStringLiteral(" mots");
}

QString Kit::noTopApps()
{
    return QStringLiteral("Dicte dans une app pour la voir ici.");
}

qint64 Kit::topWords(qint64 firstWords)
{
    return std::max<qint64>(firstWords, 1);
}

double Kit::barValue(qint64 words, qint64 top)
{
    return double(words) / double(topWords(top));
}

QString Kit::switchName(const QString &label)
{
    return label.isEmpty() ? QStringLiteral("Interrupteur") : label;
}

QString Kit::switchValue(bool on)
{
    return on ? QStringLiteral("activé") : QStringLiteral("désactivé");
}

QVariantList Kit::appRows(const QList<history_figures::AppWords> &apps)
{
    QVariantList rows;
    for (const history_figures::AppWords &app : apps) {
        rows.append(QVariantMap{{QStringLiteral("name"), app.name}, {QStringLiteral("path"), app.path},
            {QStringLiteral("words"), app.words}});
    }
    return rows;
}

QVariantList Kit::options(const QList<std::pair<QString, QString>> &valueLabels)
{
    QVariantList list;
    for (const auto &[value, label] : valueLabels)
        list.append(QVariantMap{{QStringLiteral("value"), value}, {QStringLiteral("label"), label}});
    return list;
}

namespace {

bool isButtonKey(const QObject *keyEvent)
{
    const int key = keyEvent ? keyEvent->property("key").toInt() : 0;
    return key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

bool Kit::pressesButton(QObject *keyEvent)
{
    if (!isButtonKey(keyEvent))
        return false;
    keyEvent->setProperty("accepted", true);
    return !keyEvent->property("isAutoRepeat").toBool();
}

void Kit::keepButtonKey(QObject *keyEvent)
{
    if (isButtonKey(keyEvent))
        keyEvent->setProperty("accepted", true);
}

void Kit::revealFocused(QQuickItem *item, QQuickItem *holder, QQuickItem *flickable)
{
    // Only for the keyboard. A click gives the focus on its press, while the button is down:
    // scrolling then would move the page under the pointer, and the words under a selection
    // being made. A text the pointer clicks into is no Tab stop either.
    if (!item || !holder || !flickable || !item->activeFocusOnTab()
        || QGuiApplication::mouseButtons() != Qt::NoButton)
        return;
    const QQuickItem *inside = item;
    while (inside && inside != holder)
        inside = inside->parentItem();
    auto *content = flickable->property("contentItem").value<QQuickItem *>();
    if (!inside || !content)
        return;
    QRectF box = item->mapRectToItem(content, QRectF(0, 0, item->width(), item->height()));
    // A text that scrolls in a box of its own shows only through that box: the box is what
    // comes into sight, not the lines above or below it.
    for (const QQuickItem *at = item->parentItem(); at && at != content; at = at->parentItem()) {
        if (!at->clip())
            continue;
        const QRectF window = at->mapRectToItem(content, QRectF(0, 0, at->width(), at->height()));
        box = box.intersects(window) ? box & window : window;
    }
    constexpr qreal room = 16;
    const qreal shown = flickable->property("contentY").toReal();
    const qreal height = flickable->height();
    const qreal highest = std::max<qreal>(0, flickable->property("contentHeight").toReal() - height);
    qreal wanted = shown;
    if (box.top() - room < shown)
        wanted = box.top() - room;
    else if (box.bottom() + room > shown + height)
        wanted = box.bottom() + room - height;
    wanted = std::clamp<qreal>(wanted, 0, highest);
    if (wanted != shown)
        flickable->setProperty("contentY", wanted);
}

bool Kit::isKeyboardButton(const QQuickItem *item)
{
    return item && item->activeFocusOnTab() && !item->property("activeFocusOnPress").toBool();
}

bool Kit::keyboardOnButtonIn(QQuickItem *area)
{
    QQuickWindow *window = area ? area->window() : nullptr;
    QQuickItem *focused = window ? window->activeFocusItem() : nullptr;
    return focused && area->isAncestorOf(focused) && isKeyboardButton(focused);
}

bool Kit::keyboardStillOnButtonIn(QQuickItem *area, bool wasOnButton)
{
    QQuickWindow *window = area ? area->window() : nullptr;
    QQuickItem *focused = window ? window->activeFocusItem() : nullptr;
    if (!focused || !area->isAncestorOf(focused))
        return false;
    if (!focused->activeFocusOnTab() && focused->isFocusScope())
        return wasOnButton;
    return keyboardOnButtonIn(area);
}

bool Kit::focusFirstControl(QQuickItem *area)
{
    if (!area || !area->window())
        return false;
    // The focus chain runs through the items in tree order: the first stop after the area
    // itself is its first control, unless the area has none and the chain went on past it.
    QQuickItem *first = area->nextItemInFocusChain(true);
    if (!first || !area->isAncestorOf(first))
        return false;
    first->forceActiveFocus(Qt::TabFocusReason);
    return true;
}

} // namespace look
