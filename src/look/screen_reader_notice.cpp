#include "look/screen_reader_notice.h"

#include "platform/reset_registry.h"

#include <QAccessible>

namespace {

std::function<void(const QString &)> &listener()
{
    static std::function<void(const QString &)> instance;
    return instance;
}

} // namespace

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
    if (listener())
        listener()(text);
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent named(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&named);
    QAccessibleEvent shown(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}

void ScreenReaderNotice::setListenerForTesting(std::function<void(const QString &)> listener)
{
    ::listener() = std::move(listener);
    platform::resets::record(&::listener(), [] { ::listener() = nullptr; });
}
