// The palette as views see it: each item resolves colours from its own appearance.
#include "look/appearance.h"
#include "look/engine_setup.h"
#include "look/palette.h"
#include "look/theme.h"

#include <QColor>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

#include <memory>

using look::Theme;
using look::UI;
using Mode = look::Theme::Mode;

namespace {

class PaletteView : public ::testing::Test {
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

    static QColor colorOf(QObject *root, const char *name, const char *property = "color")
    {
        auto *object = root->findChild<QObject *>(QLatin1String(name));
        if (!object && root->objectName() == QLatin1String(name))
            object = root;
        EXPECT_TRUE(object) << name;
        return object ? object->property(property).value<QColor>() : QColor();
    }

    QQmlEngine engine;
};

const QByteArray nestedViews = R"(
Item {
    Rectangle { objectName: "plain"; color: UI.bg; border.color: UI.cardStroke }
    Item {
        objectName: "dayRoot"
        Appearance.forced: "day"
        Item { Rectangle { objectName: "inDay"; color: UI.ink } }
        Item {
            Appearance.forced: "night"
            Rectangle { objectName: "nightInDay"; color: UI.ink }
        }
    }
    Rectangle { objectName: "tinted"; color: UI.tint(0.1) }
}
)";

} // namespace

TEST_F(PaletteView, AViewForcedToDayInsideANightApplicationDrawsDay)
{
    Theme::setMode(Mode::Night);
    auto root = load(nestedViews);
    ASSERT_TRUE(root);
    EXPECT_EQ(colorOf(root.get(), "plain"), UI::bg().night);
    EXPECT_EQ(colorOf(root.get(), "inDay"), UI::ink().day);
    EXPECT_EQ(colorOf(root.get(), "nightInDay"), UI::ink().night);
}

TEST_F(PaletteView, ViewsFollowAModeChangeExceptWhereForced)
{
    Theme::setMode(Mode::Night);
    auto root = load(nestedViews);
    ASSERT_TRUE(root);

    Theme::setMode(Mode::Day);
    EXPECT_EQ(colorOf(root.get(), "plain"), UI::bg().day);
    EXPECT_EQ(colorOf(root.get(), "tinted"), UI::tint(0.1).day);
    EXPECT_EQ(colorOf(root.get(), "inDay"), UI::ink().day);
    EXPECT_EQ(colorOf(root.get(), "nightInDay"), UI::ink().night);

    Theme::setMode(Mode::Night);
    EXPECT_EQ(colorOf(root.get(), "plain"), UI::bg().night);
    EXPECT_EQ(colorOf(root.get(), "tinted"), UI::tint(0.1).night);
}

TEST_F(PaletteView, LiftingAForcingLetsTheSubtreeFollowTheApplication)
{
    Theme::setMode(Mode::Night);
    auto root = load(nestedViews);
    ASSERT_TRUE(root);
    auto *dayRoot = root->findChild<QObject *>(QStringLiteral("dayRoot"));
    ASSERT_TRUE(dayRoot);

    look::Appearance::force(dayRoot, std::nullopt);
    EXPECT_EQ(colorOf(root.get(), "inDay"), UI::ink().night);
    look::Appearance::force(dayRoot, Mode::Day);
    EXPECT_EQ(colorOf(root.get(), "inDay"), UI::ink().day);
}

TEST_F(PaletteView, AnItemMovedUnderAForcedRootTakesItsAppearance)
{
    Theme::setMode(Mode::Night);
    auto root = load(nestedViews);
    auto loose = load("Rectangle { objectName: \"loose\"; color: UI.card }");
    ASSERT_TRUE(root && loose);
    EXPECT_EQ(colorOf(loose.get(), "loose"), UI::card().night);

    auto *dayRoot = qobject_cast<QQuickItem *>(root->findChild<QObject *>(QStringLiteral("dayRoot")));
    auto *item = qobject_cast<QQuickItem *>(loose.get());
    item->setParentItem(dayRoot);
    EXPECT_EQ(colorOf(loose.get(), "loose"), UI::card().day);
    item->setParentItem(nullptr);
    EXPECT_EQ(colorOf(loose.get(), "loose"), UI::card().night);
}

// The item deep in a moved tree sees each move: of its tree's root (an ancestor, not its
// own parent) between forced parents, into a forced window and out of it.
TEST_F(PaletteView, AnItemDeepInAMovedTreeFollowsEachMove)
{
    Theme::setMode(Mode::Night);
    auto root = load(R"(
Item {
    Item { objectName: "dayRoot"; Appearance.forced: "day" }
    Item { objectName: "nightRoot"; Appearance.forced: "night" }
}
)");
    auto tree = load("Item { Item { Item { Rectangle { objectName: \"deep\"; color: UI.card } } } }");
    ASSERT_TRUE(root && tree);
    const auto item = [&](const char *name) {
        return qobject_cast<QQuickItem *>(root->findChild<QObject *>(QLatin1String(name)));
    };
    auto *moved = qobject_cast<QQuickItem *>(tree.get());
    QQuickWindow window;
    look::Appearance::force(&window, Mode::Day);

    moved->setParentItem(item("dayRoot"));
    EXPECT_EQ(colorOf(tree.get(), "deep"), UI::card().day);
    moved->setParentItem(item("nightRoot"));
    EXPECT_EQ(colorOf(tree.get(), "deep"), UI::card().night);
    moved->setParentItem(window.contentItem());
    EXPECT_EQ(colorOf(tree.get(), "deep"), UI::card().day);
    look::Appearance::force(&window, Mode::Night);
    EXPECT_EQ(colorOf(tree.get(), "deep"), UI::card().night);
    look::Appearance::force(&window, Mode::Day);
    moved->setParentItem(nullptr);
    EXPECT_EQ(colorOf(tree.get(), "deep"), UI::card().night);
}

TEST_F(PaletteView, AutoDrawsDayWhenTheDesktopStatesNoPreference)
{
    Theme::setMode(Mode::Auto);
    auto root = load("Rectangle { color: UI.bg; property bool dark: Appearance.dark }");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->property("color").value<QColor>(), UI::bg().day);
    EXPECT_FALSE(root->property("dark").toBool());
}

TEST_F(PaletteView, ForcedWindowsDrawTheirOwnAppearance)
{
    Theme::setMode(Mode::Day);
    auto window = load(R"(
import QtQuick.Window
Window { Appearance.forced: "night"; Rectangle { objectName: "inside"; color: UI.sidebar } }
)");
    ASSERT_TRUE(window);
    EXPECT_EQ(colorOf(window.get(), "inside"), UI::sidebar().night);
}

TEST_F(PaletteView, FlavorIsTheSameOnBothSides)
{
    Theme::setMode(Mode::Day);
    auto root = load("QtObject { property color ube: Flavor.ube; property color ink: Flavor.ink; property "
                     "color cream: Flavor.cream }");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->property("ube").value<QColor>(), QColor(180, 168, 255));
    EXPECT_EQ(root->property("ink").value<QColor>(), QColor(20, 20, 23));
    EXPECT_EQ(root->property("cream").value<QColor>(), QColor(245, 245, 247));
}

TEST_F(PaletteView, ThemeSingletonWritesTheModeFromQml)
{
    Theme::setMode(Mode::Night);
    auto root = load("Item { function toDay() { Theme.mode = Theme.Day } property bool dark: Theme.dark }");
    ASSERT_TRUE(root);
    EXPECT_TRUE(root->property("dark").toBool());
    QMetaObject::invokeMethod(root.get(), "toDay");
    EXPECT_EQ(Theme::mode(), Mode::Day);
    EXPECT_FALSE(root->property("dark").toBool());
}

// A C++-made item may ask its appearance before any engine has imported the look's types (a
// hero built in code, a test); the views made afterwards in that run still follow their
// forcing. The order matters only in a fresh process, so the check runs in one.
TEST(PaletteViewFreshRun, ViewsFollowTheirForcingAfterAnItemAskedBeforeTheTypesWereLoaded)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            QQuickItem madeInCode;
            look::Appearance::isDark(&madeInCode);
            Theme::setMode(Mode::Night);
            QQmlEngine engine;
            look::prepareEngine(engine);
            QQmlComponent component(&engine);
            component.setData("import QtQuick\nimport Parlio.Look\n" + nestedViews,
                QUrl(QStringLiteral("file:///view.qml")));
            std::unique_ptr<QObject> root(component.create());
            auto *inDay = root ? root->findChild<QObject *>(QStringLiteral("inDay")) : nullptr;
            const bool followed = inDay && inDay->property("color").value<QColor>() == UI::ink().day;
            std::exit(followed ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
