/*
 * Checks that prepareEngine adds the import path of modules compiled into resources, so that
 * "import Parlio.Look" resolves and a component using it can be created.
 */
#include "look/engine_setup.h"

#include <QQmlComponent>
#include <QQmlEngine>

#include <gtest/gtest.h>

#include <memory>

TEST(EngineSetup, ThePrefixOfCompiledInModulesIsSearched)
{
    QQmlEngine engine;
    look::prepareEngine(engine);
    EXPECT_TRUE(engine.importPathList().contains(QStringLiteral("qrc:/qt/qml")));
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Parlio.Look\nItem {}", QUrl(QStringLiteral("file:///t.qml")));
    std::unique_ptr<QObject> item(component.create());
    EXPECT_TRUE(item) << component.errorString().toStdString();
}
