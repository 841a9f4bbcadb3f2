// View-local state in QML: taken once when the view is made, kept while it lives, taken
// anew when the view is made again.
#include "look/engine_setup.h"
#include "look/local.h"

#include "support/printers.h"

#include <QCoreApplication>
#include <QQmlComponent>
#include <QQmlEngine>

#include <gtest/gtest.h>

#include <memory>

namespace {

class LocalTest : public ::testing::Test {
protected:
    void SetUp() override { look::prepareEngine(engine); }

    std::unique_ptr<QObject> load(const QByteArray &qml)
    {
        QQmlComponent component(&engine);
        component.setData(
            "import QtQuick\nimport Parlio.Look\n" + qml, QUrl(QStringLiteral("file:///view.qml")));
        std::unique_ptr<QObject> root(component.create());
        EXPECT_TRUE(root) << component.errorString().toStdString();
        return root;
    }

    static look::Local *local(QObject *root, const char *name = "local")
    {
        auto *found = root->findChild<look::Local *>(QLatin1String(name));
        EXPECT_TRUE(found) << name;
        return found;
    }

    QQmlEngine engine;
};

// A page with a Local copy of a setting, an unrelated value its parent keeps changing, and
// a label bound to the copy.
const QByteArray page = R"(
Item {
    id: root
    property bool setting: true
    property int calls: 0
    property int redraws: 0
    property string shown: String(copy.value) + root.redraws
    Local {
        id: copy
        objectName: "local"
        initial: () => { root.calls++; return root.setting }
    }
    Local {
        objectName: "plain"
        initial: root.redraws === 0 ? "first" : "later"
    }
}
)";

TEST_F(LocalTest, InitialValueIsTakenOnceWhenTheViewIsMade)
{
    const auto root = load(page);
    ASSERT_TRUE(root);
    EXPECT_EQ(root->property("calls").toInt(), 1);
    EXPECT_EQ(local(root.get())->value(), QVariant(true));
    EXPECT_EQ(local(root.get(), "plain")->value(), QVariant(QStringLiteral("first")));

    root->setProperty("setting", false);
    for (int i = 1; i <= 3; ++i)
        root->setProperty("redraws", i);
    EXPECT_EQ(root->property("shown").toString(), QStringLiteral("true3"));
    EXPECT_EQ(root->property("calls").toInt(), 1);
    EXPECT_EQ(local(root.get())->value(), QVariant(true));
    EXPECT_EQ(local(root.get(), "plain")->value(), QVariant(QStringLiteral("first")))
        << "a plain binding's later values are not taken";
}

TEST_F(LocalTest, AssignedValueSurvivesTheParentChanging)
{
    const auto root = load(page);
    ASSERT_TRUE(root);
    QMetaObject::invokeMethod(root.get(), [&] { local(root.get())->setValue(QStringLiteral("typed")); });
    root->setProperty("redraws", 7);
    EXPECT_EQ(root->property("shown").toString(), QStringLiteral("typed7"));
    EXPECT_EQ(root->property("calls").toInt(), 1);
}

TEST_F(LocalTest, EveryAssignmentAnnouncesOneChange)
{
    const auto root = load(R"(
Item {
    id: root
    property int changes: 0
    Local { id: l; objectName: "local"; initial: 1; onValueChanged: root.changes++ }
    function assign(v) { l.value = v }
})");
    ASSERT_TRUE(root);
    const int afterStart = root->property("changes").toInt();
    for (const int v : {2, 2, 5})
        QMetaObject::invokeMethod(root.get(), "assign", Q_ARG(QVariant, v));
    EXPECT_EQ(root->property("changes").toInt() - afterStart, 3);
    EXPECT_EQ(local(root.get())->value(), QVariant(5));
}

TEST_F(LocalTest, ViewMadeAgainTakesItsValueAnew)
{
    const auto root = load(R"(
Item {
    id: root
    property bool installed: true
    property bool setting: false
    property int calls: 0
    Loader {
        active: parent.installed
        sourceComponent: Item {
            Local { objectName: "local"; initial: () => { calls++; return root.setting } }
        }
    }
})");
    ASSERT_TRUE(root);
    EXPECT_EQ(local(root.get())->value(), QVariant(false));
    local(root.get())->setValue(QStringLiteral("edited"));

    root->setProperty("setting", true);
    root->setProperty("installed", false);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(root->findChild<look::Local *>(QStringLiteral("local")));
    root->setProperty("installed", true);
    EXPECT_EQ(local(root.get())->value(), QVariant(true));
    EXPECT_EQ(root->property("calls").toInt(), 2);
}

TEST_F(LocalTest, FailingInitialLeavesTheValueUndefined)
{
    const auto root = load(R"(
Item { Local { objectName: "local"; initial: () => { throw new Error("no device") } } })");
    ASSERT_TRUE(root);
    EXPECT_FALSE(local(root.get())->value().isValid());
}

} // namespace
