#include "look/screen_reader_notice.h"

#include <QAccessible>

ScreenReaderNotice::ScreenReaderNotice(QQuickItem *parent)
    : QQuickItem(parent)
{
    // Nothing to draw and nothing to click.
    setFlag(ItemHasContents, false);
    setAcceptedMouseButtons(Qt::NoButton);
}

void ScreenReaderNotice::say(const QString &text)
{
    text_ = text;
    Q_EMIT textChanged();
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent named(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&named);
    QAccessibleEvent shown(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}
