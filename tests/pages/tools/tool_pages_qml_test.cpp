/*
 * Loads the Snippets and Style pages, and small QML pieces, through a view loader that imports
 * QtQuick and Parlio.Pages. It checks what they show, how they answer clicks, typing, Tab and
 * Space, and that no QML warning was recorded. Items are found by objectName through named and
 * allNamed, and by their visible text. The snippet editor is reached through the page's "editor"
 * property, so tests compare what the page does with the editor's state and with Prefs.
 */
#include "look/theme.h"
#include "pages/snippets_editor.h"
#include "pages/style_choices.h"
#include "store/defaults.h"
#include "store/prefs.h"

#include "support/markup_check.h"
#include "support/printers.h"
#include "support/views/item_search.h"
#include "support/views/view_loader.h"

#include <QFontMetricsF>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using test_support::allNamed;
using test_support::named;
using test_support::showsText;
using test_support::textsShowing;

// Puts one warning per line in a failure message.
QString joined(const QStringList &lines)
{
    return lines.join(QLatin1Char('\n'));
}

class ToolPagesTest : public ::testing::Test {
protected:
    // Called before each test, so before any page is loaded.
    void SetUp() override { look::Theme::setFrozen(true); }

    // The default size is 860 by 2000; a failed load reports the recorded warnings.
    QQuickItem *load(const QString &type, QSize size = {860, 2000})
    {
        QQuickItem *page = scene.load(type, {}, size);
        EXPECT_NE(page, nullptr) << joined(scene.warnings()).toStdString();
        return page;
    }

    void expectNoWarnings() const
    {
        EXPECT_TRUE(scene.warnings().isEmpty()) << joined(scene.warnings()).toStdString();
    }

    test_support::ViewLoader scene{{QStringLiteral("QtQuick"), QStringLiteral("Parlio.Pages")}};
};

TEST_F(ToolPagesTest, EmptySnippetsPageShowsFormAndIdeasWithoutList)
{
    QQuickItem *page = load(QStringLiteral("SnippetsPage"));
    ASSERT_NE(page, nullptr);
    // 230 is the fixed width the page gives the trigger column.
    EXPECT_DOUBLE_EQ(page->property("triggerWidth").toDouble(), 230);
    EXPECT_TRUE(showsText(page, QStringLiteral("Snippets")));
    EXPECT_NE(named(page, QStringLiteral("snippetScene")), nullptr);
    EXPECT_TRUE(showsText(page, QStringLiteral("Quand je dis")));
    EXPECT_TRUE(showsText(page, QStringLiteral("Des idées à reprendre")));
    EXPECT_FALSE(showsText(page, QStringLiteral("Tes snippets")));
    // One "takeIdea" button per fixed idea, four in all.
    EXPECT_EQ(allNamed(page, QStringLiteral("takeIdea")).size(), 4);
    QQuickItem *add = named(page, QStringLiteral("addButton"));
    // With an empty form, "Ajouter" is disabled and drawn at 0.45 opacity.
    EXPECT_DOUBLE_EQ(add->opacity(), 0.45);
    EXPECT_FALSE(add->isEnabled());
    EXPECT_GT(page->implicitHeight(), 300);
    expectNoWarnings();
}

TEST_F(ToolPagesTest, IdeaThenAddShowsTheListAndDeleteHidesIt)
{
    QQuickItem *page = load(QStringLiteral("SnippetsPage"));
    ASSERT_NE(page, nullptr);
    auto *editor = page->property("editor").value<snippets::SnippetsEditor *>();
    ASSERT_NE(editor, nullptr);

    // The first idea fills both fields from ideas[0], which enables "Ajouter" at full opacity.
    QQuickItem *idea = allNamed(page, QStringLiteral("takeIdea")).at(0);
    scene.click(idea);
    scene.settle();
    EXPECT_EQ(named(page, QStringLiteral("triggerField"))->property("text").toString(),
        QStringLiteral("mon adresse"));
    EXPECT_EQ(named(page, QStringLiteral("textField"))->property("text").toString(),
        QStringLiteral("12 rue des Lilas, 75011 Paris"));
    QQuickItem *add = named(page, QStringLiteral("addButton"));
    EXPECT_DOUBLE_EQ(add->opacity(), 1.0);

    scene.click(add);
    scene.settle();
    EXPECT_EQ(Prefs::snippets().size(), 1);
    EXPECT_TRUE(showsText(page, QStringLiteral("Tes snippets")));
    EXPECT_TRUE(showsText(page, QStringLiteral("1")));
    // Two matches: the new row and the first idea, which shows the same quoted trigger.
    EXPECT_EQ(textsShowing(page, QStringLiteral("« mon adresse »")).size(), 2); // row + idea
    EXPECT_TRUE(named(page, QStringLiteral("triggerField"))->property("text").toString().isEmpty());
    EXPECT_TRUE(named(page, QStringLiteral("textField"))->property("text").toString().isEmpty());

    QQuickItem *trash = named(page, QStringLiteral("deleteSnippet"));
    ASSERT_NE(trash, nullptr);
    scene.click(trash);
    scene.settle();
    EXPECT_TRUE(Prefs::snippets().isEmpty());
    EXPECT_FALSE(showsText(page, QStringLiteral("Tes snippets")));
    expectNoWarnings();
}

TEST_F(ToolPagesTest, TypingFillsTheEditorAndReturnAddsNothing)
{
    QQuickItem *page = load(QStringLiteral("SnippetsPage"));
    ASSERT_NE(page, nullptr);
    auto *editor = page->property("editor").value<snippets::SnippetsEditor *>();
    QQuickItem *trigger = named(page, QStringLiteral("triggerField"));
    ASSERT_TRUE(scene.activate());
    trigger->forceActiveFocus();
    // Typed text reaches the editor untrimmed, spaces included.
    scene.type(QStringLiteral("  sig "));
    EXPECT_EQ(editor->trigger(), QStringLiteral("  sig "));
    QQuickItem *text = named(page, QStringLiteral("textField"));
    text->forceActiveFocus();
    scene.type(QStringLiteral("Bises"));
    EXPECT_EQ(editor->text(), QStringLiteral("Bises"));
    EXPECT_TRUE(editor->canAdd());
    trigger->forceActiveFocus();
    // Return in the trigger field adds nothing, though canAdd is true.
    scene.keyClick(Qt::Key_Return);
    EXPECT_EQ(editor->count(), 0);
    expectNoWarnings();
}

// Each field takes a click anywhere in its box: the text box while empty (its editor is
// then one line high) low down and at its edge, the trigger's box above its line.
TEST_F(ToolPagesTest, SnippetFormFieldsTakeClicksAnywhereInTheirBoxes)
{
    QQuickItem *page = load(QStringLiteral("SnippetsPage"));
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(scene.activate());
    auto *editor = page->property("editor").value<snippets::SnippetsEditor *>();
    QQuickItem *textBox = named(page, QStringLiteral("textBox"));
    QQuickItem *trigger = named(page, QStringLiteral("triggerField"));
    QQuickItem *text = named(page, QStringLiteral("textField"));
    ASSERT_TRUE(textBox && trigger && text);
    // Both boxes are mapped to scene coordinates; the clicks land 8 px above the text box's
    // bottom, 4 px below the trigger box's top, and 3 px in from the text box's bottom-left
    // corner.
    const QRectF box = textBox->mapRectToScene(QRectF(0, 0, textBox->width(), textBox->height()));
    const QRectF triggerBox = trigger->parentItem()->mapRectToScene(
        QRectF(0, 0, trigger->parentItem()->width(), trigger->parentItem()->height()));
    struct Click {
        const char *where;
        QPointF at;
        QQuickItem *field;
    };
    const Click clicks[] = {
        {"low in the text box", {box.center().x(), box.bottom() - 8}, text},
        {"the trigger box above its line", {triggerBox.center().x(), triggerBox.top() + 4}, trigger},
        {"the text box's bottom-left edge", {box.left() + 3, box.bottom() - 3}, text},
    };
    for (const Click &click : clicks) {
        scene.clickAt(click.at);
        EXPECT_EQ(scene.window().activeFocusItem(), click.field) << click.where;
    }
    // The last click left focus in the text field, so the typing goes there and the trigger stays
    // empty.
    scene.type(QStringLiteral("Bises"));
    EXPECT_EQ(editor->text(), QStringLiteral("Bises"));
    EXPECT_EQ(editor->trigger(), QString());
    expectNoWarnings();
}

// Tab and Shift+Tab walk "Quand je dis", "Nimbo écrit" (where Tab moves on rather than
// typing a tab) and "Ajouter" while it can add, then the rows' buttons; Space presses them.
TEST_F(ToolPagesTest, SnippetFormKeyboardWalksTheFieldsAndButtons)
{
    // One stored snippet gives the page a delete button to tab to.
    Prefs::setSnippets({Snippet::make(QStringLiteral("sig"), QStringLiteral("Bises"))});
    QQuickItem *page = load(QStringLiteral("SnippetsPage"));
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(scene.activate());
    auto *editor = page->property("editor").value<snippets::SnippetsEditor *>();
    QQuickItem *trigger = named(page, QStringLiteral("triggerField"));
    QQuickItem *text = named(page, QStringLiteral("textField"));
    QQuickItem *add = named(page, QStringLiteral("addButton"));
    QQuickItem *trash = named(page, QStringLiteral("deleteSnippet"));
    const QList<QQuickItem *> ideas = allNamed(page, QStringLiteral("takeIdea"));
    ASSERT_TRUE(trigger && text && add && trash && ideas.size() == 4);
    const auto focused = [&] { return scene.window().activeFocusItem(); };
    const auto tab = [&] { scene.keyClick(Qt::Key_Tab); };
    const auto backtab = [&] { scene.keyClick(Qt::Key_Backtab, Qt::ShiftModifier); };

    trigger->forceActiveFocus();
    scene.type(QStringLiteral("adr"));
    tab();
    EXPECT_EQ(focused(), text);
    scene.type(QStringLiteral("Rue"));
    tab();
    EXPECT_EQ(editor->text(), QStringLiteral("Rue"));
    // Tab moved focus on instead of typing a tab, so the text stays "Rue".
    ASSERT_EQ(focused(), add);
    scene.settle();
    // Keyboard focus on "Ajouter" shows its focus ring.
    EXPECT_TRUE(named(add, QStringLiteral("focusRing"))->isVisible());
    backtab();
    EXPECT_EQ(focused(), text);
    backtab();
    EXPECT_EQ(focused(), trigger);
    tab();
    tab();
    ASSERT_EQ(focused(), add);
    scene.keyClick(Qt::Key_Space);
    // 2 = the stored snippet plus the new one, which goes on top.
    ASSERT_EQ(editor->count(), 2);
    EXPECT_EQ(Prefs::snippets().constFirst().trigger, QStringLiteral("adr"));
    // The emptied form starts again at its first field.
    EXPECT_EQ(focused(), trigger);

    // With nothing to add, "Ajouter" is passed by; then each row's button in turn.
    tab();
    tab();
    // With the form empty, two presses go trigger, then text, then past "Ajouter" to the first
    // row's delete button.
    EXPECT_EQ(focused(), allNamed(page, QStringLiteral("deleteSnippet")).at(0));
    tab();
    tab();
    // Two more presses reach the first idea button.
    ASSERT_EQ(focused(), ideas.at(0));
    scene.keyClick(Qt::Key_Space);
    EXPECT_EQ(editor->trigger(), QStringLiteral("mon adresse"));
    expectNoWarnings();
}

// A snippet's trigger and text are the user's own typing: shown as typed, tags included.
TEST_F(ToolPagesTest, SnippetTriggersAndTextsAreShownAsTyped)
{
    Prefs::setSnippets(
        {Snippet::make(QStringLiteral("<b>sig</b>"), QStringLiteral("<img src=\"x.png\"> Élise"))});
    QQuickItem *page = load(QStringLiteral("SnippetsPage"));
    ASSERT_NE(page, nullptr);
    // markupReaders lists items that read the given text as markup; an empty list means both tags
    // are shown as plain characters.
    EXPECT_EQ(test_support::markupReaders(page, QStringLiteral("<b>")), QStringList());
    EXPECT_EQ(test_support::markupReaders(page, QStringLiteral("<img")), QStringList());
}

// Five lines show the first three, the third ending in an ellipsis that says there is more.
TEST_F(ToolPagesTest, LongSnippetTextIsCutToThreeLinesInItsRow)
{
    const QString fiveLines = QStringLiteral("un\ndeux\ntrois\nquatre\ncinq");
    Prefs::setSnippets({Snippet::make(QStringLiteral("long"), fiveLines)});
    QQuickItem *page = load(QStringLiteral("SnippetsPage"));
    ASSERT_NE(page, nullptr);
    QQuickItem *row = named(named(page, QStringLiteral("yourSnippets")), QStringLiteral("snippetText"));
    ASSERT_NE(row, nullptr);
    // Five lines are cut to three in the row and marked truncated; the stored text still has all
    // five.
    EXPECT_EQ(row->property("lineCount").toInt(), 3);
    EXPECT_TRUE(row->property("truncated").toBool());
    EXPECT_EQ(Prefs::snippets().first().text, fiveLines);

    // A row laid out by itself, as the hub's page area lays it out: the widest line drawn is
    // "trois" with its ellipsis, wider than "trois" alone.
    QQuickItem *alone = scene.loadQml(R"(
import QtQuick
import Parlio.Pages
Item {
    SnippetRow {
        width: 600
        quoted: "« long »"
        text: "un\ndeux\ntrois\nquatre\ncinq"
        maximumLines: 3
        Rectangle { implicitWidth: 28; implicitHeight: 28 }
    }
}
)");
    ASSERT_NE(alone, nullptr) << joined(scene.warnings()).toStdString();
    row = named(alone, QStringLiteral("snippetText"));
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->property("truncated").toBool());
    const QFontMetricsF metrics(row->property("font").value<QFont>());
    // The 1 px allowance absorbs rounding between the layout's width and QFontMetricsF.
    EXPECT_GE(
        row->property("contentWidth").toReal(), metrics.horizontalAdvance(QStringLiteral("trois\u2026")) - 1);
    expectNoWarnings();
}

TEST_F(ToolPagesTest, StylePageShowsEachKindAndStoresAPick)
{
    // "pirate" is stored for other, so that row must show an empty sample, while email shows its
    // default formal.
    Prefs::d().setValue(QStringLiteral("style.other"), QStringLiteral("pirate"));
    QQuickItem *page = load(QStringLiteral("StylePage"));
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(showsText(page, QStringLiteral("« ok je regarde ça ce soir et je te redis »")));
    QQuickItem *email = named(page, QStringLiteral("style_email"));
    ASSERT_NE(email, nullptr);
    EXPECT_EQ(named(email, QStringLiteral("tonePicker"))->property("selection").toString(),
        QStringLiteral("formal"));
    QQuickItem *other = named(page, QStringLiteral("style_other"));
    EXPECT_TRUE(named(other, QStringLiteral("sample"))->property("text").toString().isEmpty());

    // "Naturel" on the e-mails row.
    QQuickItem *natural = allNamed(email, QStringLiteral("option")).at(1);
    // The second option on the email row is "Naturel", stored as "normal".
    scene.click(natural);
    scene.settle();
    EXPECT_EQ(Prefs::d().text(QStringLiteral("style.email")), QStringLiteral("normal"));
    // The row is looked up again after the pick instead of reusing the earlier pointer.
    email = named(page, QStringLiteral("style_email"));
    EXPECT_EQ(named(email, QStringLiteral("sample"))->property("text").toString(),
        QStringLiteral("OK, je regarde ça ce soir et je te redis."));
    expectNoWarnings();
}

TEST_F(ToolPagesTest, SectionWithThreeRowsShowsFourRules)
{
    // A section built from three rows, checked for four "rule" items and a hidden
    // "sectionTrailing".
    QQuickItem *root = scene.loadQml(R"(
import QtQuick
import Parlio.Pages
Column {
    ToolSection {
        objectName: "section"
        width: 400
        title: "Titre"
        ToolRow { width: 400; Text { text: "a" } }
        ToolRow { width: 400; Text { text: "b" } }
        ToolRow { width: 400; Text { text: "c" } }
    }
}
)");
    ASSERT_NE(root, nullptr) << joined(scene.warnings()).toStdString();
    QQuickItem *section = named(root, QStringLiteral("section"));
    EXPECT_EQ(allNamed(section, QStringLiteral("rule")).size(), 4);
    EXPECT_FALSE(named(section, QStringLiteral("sectionTrailing"))->isVisible());
    expectNoWarnings();
}

} // namespace
