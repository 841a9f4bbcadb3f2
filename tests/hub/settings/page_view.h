#pragma once

#include "look/engine_setup.h"
#include "support/render/offscreen_render.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QStringList>

#include <gtest/gtest.h>

// A settings view loaded into an offscreen window, with the QML warnings met on the way
// (a sound view gives none).
class PageView : public ::testing::Test {
protected:
    PageView()
    {
        look::prepareEngine(engine);
        QObject::connect(&engine, &QQmlEngine::warnings, &engine, [this](const QList<QQmlError> &errors) {
            for (const QQmlError &error : errors)
                warnings.append(error.toString());
        });
    }

    QQuickItem *load(const QByteArray &body)
    {
        QQuickItem *item = renderer.load("import QtQuick\nimport Parlio.Hub\n" + body);
        EXPECT_TRUE(item) << renderer.errorString().toStdString();
        if (item)
            renderer.settle();
        return item;
    }

    // The first item under `root` (itself included) with that object name.
    static QQuickItem *named(QQuickItem *root, const QString &name)
    {
        if (!root)
            return nullptr;
        if (root->objectName() == name)
            return root;
        for (QQuickItem *child : root->childItems()) {
            if (QQuickItem *found = named(child, name))
                return found;
        }
        return nullptr;
    }

    // Whether a text item showing `text` is visible under `root`.
    static bool showsText(QQuickItem *root, const QString &text)
    {
        if (!root || !root->isVisible())
            return false;
        if (root->inherits("QQuickText") && root->property("text").toString() == text)
            return true;
        for (QQuickItem *child : root->childItems()) {
            if (showsText(child, text))
                return true;
        }
        return false;
    }

    QQmlEngine engine;
    test_render::OffscreenRenderer renderer{engine};
    QStringList warnings;
};
