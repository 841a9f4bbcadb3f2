#pragma once

#include "look/engine_setup.h"
#include "support/render/offscreen_render.h"
#include "support/views/item_search.h"

#include <QAccessible>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QQuickItem>

#include <gtest/gtest.h>

#include <memory>

namespace kit_test {

// Loads one QML document built from the widget kit into an offscreen window, where tests
// lay it out, read its items and send it pointer input.
class KitView : public ::testing::Test {
protected:
    KitView() { look::prepareEngine(engine); }

    QQuickItem *load(const QByteArray &body)
    {
        const QByteArray qml = QByteArray("import QtQuick\nimport QtQuick.Controls\nimport QtQuick.Layouts\n"
                                          "import Parlio.Look\n")
            + body;
        QQuickItem *item = renderer.load(qml);
        EXPECT_TRUE(item) << renderer.errorString().toStdString();
        if (item)
            renderer.settle();
        return item;
    }

    QQmlEngine engine;
    test_render::OffscreenRenderer renderer{engine};
};

// The items named `name` under `root` (itself included), depth first in child order.
inline QList<QQuickItem *> itemsNamed(QQuickItem *root, const QString &name)
{
    return test_support::allNamed(root, name);
}

// An attached property as QML reads it, such as "ToolTip.text".
inline QVariant attached(QQuickItem *item, const char *name)
{
    return QQmlProperty(item, QString::fromUtf8(name), qmlContext(item)).read();
}

inline QQuickItem *itemNamed(QQuickItem *root, const char *name)
{
    return test_support::named(root, QString::fromUtf8(name));
}

// What assistive technologies are told about an item.
struct Announced {
    QString name;
    QString description;
    QAccessible::Role role = QAccessible::NoRole;
    QAccessible::State state;
};

inline Announced announced(QQuickItem *item)
{
    Announced result;
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(item);
    if (!face)
        return result;
    result.name = face->text(QAccessible::Name);
    result.description = face->text(QAccessible::Description);
    result.role = face->role();
    result.state = face->state();
    return result;
}

} // namespace kit_test
