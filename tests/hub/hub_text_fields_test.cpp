// Every text field of the hub the same way: one ring around it while it has the keyboard, its
// whole box taking the pointer (the cursor at the nearest place in the text), and a click
// into a field half out of sight leaving the page where it is, while Tab still brings the
// field into sight.
#include "hub/hub_nav.h"
#include "store/prefs.h"
#include "store/store.h"

#include "hub_by_tab.h"
#include "support/views/item_search.h"

#include <QQuickItem>
#include <QStringList>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace {

using hub::HubNav;
using hub::HubTab;
using hub_keyboard::HubByTab;

QRectF boxInScene(const QQuickItem *item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

struct HubField {
    const char *field;
    std::function<void(HubByTab &)> arrive;
    // The field's object name, and its box as the user sees it (its tint, or for the
    // transcript's search, the magnifying glass and the field).
    const char *input;
    std::function<QQuickItem *(QQuickItem *page, QQuickItem *input)> box;
};

void PrintTo(const HubField &c, std::ostream *os)
{
    *os << c.field;
}

std::function<void(HubByTab &)> fieldOnTab(HubTab tab)
{
    return [tab](HubByTab &) { HubNav::shared().setTab(tab); };
}

std::function<QQuickItem *(QQuickItem *, QQuickItem *)> boxNamed(const char *name)
{
    return
        [name](QQuickItem *page, QQuickItem *) { return test_support::named(page, QString::fromUtf8(name)); };
}

QQuickItem *tintAround(QQuickItem *, QQuickItem *input)
{
    return input->parentItem();
}

class HubTextField : public HubByTab, public ::testing::WithParamInterface<HubField> {
protected:
    QQuickItem *page = nullptr;
    QQuickItem *input = nullptr;
    QQuickItem *box = nullptr;

    void open(QSize size)
    {
        GetParam().arrive(*this);
        QQuickItem *view = load(size);
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(views.activate());
        page = hub_keyboard::hubPage(view);
        input = test_support::named(page, QString::fromUtf8(GetParam().input));
        ASSERT_NE(input, nullptr);
        box = GetParam().box(page, input);
        ASSERT_NE(box, nullptr);
    }
};

// Tab to the field: one ring, and it frames the whole field.
TEST_P(HubTextField, OneRingForEveryField)
{
    open({1100, 1000});
    ASSERT_TRUE(tabTo(QString::fromUtf8(GetParam().input)));
    views.settle();
    const QList<QQuickItem *> rings
        = test_support::allShownNamed(views.window().contentItem(), QStringLiteral("focusRing"));
    ASSERT_EQ(rings.size(), 1);
    EXPECT_TRUE(boxInScene(rings.first()).contains(boxInScene(input)));
    EXPECT_TRUE(views.warnings().isEmpty()) << views.warningText();
}

// A click near either end of the box, level with the text, puts the keyboard in the field
// with its cursor at that end, wherever the keyboard was.
TEST_P(HubTextField, WholeTriggerBoxAsEveryFieldsBoxTakesTheClick)
{
    open({1100, 1000});
    input->forceActiveFocus();
    views.type(QStringLiteral("mot"));
    ASSERT_EQ(input->property("text").toString(), QStringLiteral("mot"));
    const QRectF area = boxInScene(box);
    // Level with the line of text.
    const qreal line = input->mapToScene(input->property("cursorRectangle").toRectF().center()).y();
    struct Click {
        const char *where;
        QPointF at;
        int cursor;
    };
    const Click clicks[] = {
        {"the left margin", {area.left() + 3, line}, 0},
        {"the right margin", {area.right() - 3, line}, 3},
    };
    QQuickItem *elsewhere = test_support::named(views.item(), QStringLiteral("sidebarRow-home"));
    ASSERT_NE(elsewhere, nullptr);
    for (const Click &click : clicks) {
        elsewhere->forceActiveFocus(Qt::TabFocusReason);
        views.clickAt(click.at);
        EXPECT_EQ(views.window().activeFocusItem(), input) << click.where;
        EXPECT_EQ(input->property("cursorPosition").toInt(), click.cursor) << click.where;
    }
    EXPECT_TRUE(views.warnings().isEmpty()) << views.warningText();
}

INSTANTIATE_TEST_SUITE_P(Fields, HubTextField,
    ::testing::Values(
        HubField{"history search", fieldOnTab(HubTab::History), "searchInput", boxNamed("searchField")},
        HubField{"dictionary word", fieldOnTab(HubTab::Dictionary), "wordInput", tintAround},
        HubField{"snippet trigger", fieldOnTab(HubTab::Snippets), "triggerField", tintAround},
        HubField{"snippet text", fieldOnTab(HubTab::Snippets), "textField", boxNamed("textBox")},
        HubField{"transcript search", [](HubByTab &t) { HubNav::shared().open(t.meetingId); }, "searchInput",
            boxNamed("transcriptSearch")}));

struct CutField {
    const char *field;
    std::function<void(HubByTab &)> arrive;
    const char *input;
};

void PrintTo(const CutField &c, std::ostream *os)
{
    *os << c.field;
}

class HubCutField : public HubByTab, public ::testing::WithParamInterface<CutField> { };

// A field half cut by the top of the page's view: a click on the part in sight takes the
// keyboard and leaves the page where it is; coming back to it with Shift+Tab brings it into
// sight.
TEST_P(HubCutField, ClickDoesNotScrollButTabDoes)
{
    GetParam().arrive(*this);
    QQuickItem *view = load({1100, 420});
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(views.activate());
    QQuickItem *input = test_support::named(hub_keyboard::hubPage(view), QString::fromUtf8(GetParam().input));
    QQuickItem *scroll = test_support::named(view, QStringLiteral("pageScroll"));
    ASSERT_TRUE(input && scroll);
    auto *flickable = scroll->property("contentItem").value<QQuickItem *>();
    auto *content = flickable->property("contentItem").value<QQuickItem *>();
    ASSERT_TRUE(flickable && content);

    const QRectF inContent = input->mapRectToItem(content, QRectF(0, 0, input->width(), input->height()));
    flickable->setProperty("contentY", inContent.center().y());
    views.settle();
    ASSERT_DOUBLE_EQ(flickable->property("contentY").toDouble(), inContent.center().y());
    const QRectF shown = boxInScene(input).intersected(boxInScene(flickable));
    ASSERT_FALSE(shown.isEmpty());
    views.clickAt(shown.center());
    views.settle();
    EXPECT_EQ(views.window().activeFocusItem(), input);
    EXPECT_DOUBLE_EQ(flickable->property("contentY").toDouble(), inContent.center().y());

    views.keyClick(Qt::Key_Tab);
    views.keyClick(Qt::Key_Backtab, Qt::ShiftModifier);
    views.settle();
    ASSERT_EQ(views.window().activeFocusItem(), input);
    EXPECT_TRUE(inSight(view, input));
    EXPECT_TRUE(views.warnings().isEmpty()) << views.warningText();
}

void tenMoreDictations()
{
    for (int i = 0; i < 10; ++i) {
        Dictation said;
        said.date = Store::shared().now().addSecs(-600 - i);
        said.text = QStringLiteral("Dictée numéro %1.").arg(i + 1);
        Store::shared().add(said);
    }
}

void sixtyWords()
{
    QStringList words;
    for (int i = 0; i < 60; ++i)
        words.append(QStringLiteral("Mot%1").arg(i + 1));
    Prefs::d().setValue(QStringLiteral("vocabulary"), words.join(QStringLiteral(", ")));
}

INSTANTIATE_TEST_SUITE_P(Fields, HubCutField,
    ::testing::Values(CutField{"history search",
                          [](HubByTab &) {
                              tenMoreDictations();
                              HubNav::shared().setTab(HubTab::History);
                          },
                          "searchInput"},
        CutField{"dictionary word",
            [](HubByTab &) {
                sixtyWords();
                HubNav::shared().setTab(HubTab::Dictionary);
            },
            "wordInput"}));

} // namespace
