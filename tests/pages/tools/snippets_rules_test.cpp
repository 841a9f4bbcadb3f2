/*
 * Tests the rules for adding a snippet and the editor behind the Snippets page. A table of form
 * cases runs snippets::canAdd and the editor on the same inputs. The trigger loses surrounding
 * spaces, no-break and thin spaces included, but keeps line breaks, and the text is stored as
 * typed and only has to be non-empty. Other tests check the editor: it reads the stored list once
 * when made, puts new entries on top, deletes by id text and keeps stored entries it cannot read.
 * They also check that it fills the form from the fixed ideas.
 */
#include "pages/snippets_editor.h"
#include "pages/snippets_rules.h"
#include "store/defaults.h"
#include "store/prefs.h"
#include "support/case_names.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

#include <gtest/gtest.h>

using snippets::SnippetsEditor;

namespace {

// storedTrigger is checked only for cases where canAdd is true; name labels the case.
struct FormCase {
    const char *name;
    QString trigger;
    QString text;
    bool canAdd;
    QString storedTrigger; // when added
};

const FormCase kFormCases[] = {
    {"plain", QStringLiteral("mon adresse"), QStringLiteral("12 rue"), true, QStringLiteral("mon adresse")},
    {"spaces around", QStringLiteral("  mon adresse \t"), QStringLiteral("x"), true,
        QStringLiteral("mon adresse")},
    {"no-break and thin spaces around", QStringLiteral("\u00A0\u2009Mon  Adresse\u202F"), QStringLiteral("x"),
        true, QStringLiteral("Mon  Adresse")},
    {"only spaces", QStringLiteral(" \u00A0\t "), QStringLiteral("x"), false, {}},
    {"empty trigger", QString(), QStringLiteral("x"), false, {}},
    {"empty text", QStringLiteral("a"), QString(), false, {}},
    {"text of one space", QStringLiteral("a"), QStringLiteral(" "), true, QStringLiteral("a")},
    {"text of one line break", QStringLiteral("a"), QStringLiteral("\n"), true, QStringLiteral("a")},
    // A line break is not white space for the trigger: it stays.
    {"line break kept in trigger", QStringLiteral("a\n"), QStringLiteral("x"), true, QStringLiteral("a\n")},
    {"only a line break as trigger", QStringLiteral("\n"), QStringLiteral("x"), true, QStringLiteral("\n")},
};

class FormRuleTest : public ::testing::TestWithParam<FormCase> { };

TEST_P(FormRuleTest, AddsOnlyWhatTheRulesAllow)
{
    const FormCase &c = GetParam();
    // The free rule and the editor's canAdd must agree on every case.
    EXPECT_EQ(snippets::canAdd(c.trigger, c.text), c.canAdd);

    SnippetsEditor editor;
    editor.setTrigger(c.trigger);
    editor.setText(c.text);
    EXPECT_EQ(editor.canAdd(), c.canAdd);
    // add is called even when refused, to check that it then stores nothing and leaves the typed
    // form as it was.
    editor.add();
    if (!c.canAdd) {
        EXPECT_EQ(editor.count(), 0);
        EXPECT_EQ(editor.trigger(), c.trigger); // the form keeps what was typed
        EXPECT_EQ(editor.text(), c.text);
        EXPECT_TRUE(Prefs::snippets().isEmpty());
        return;
    }
    ASSERT_EQ(Prefs::snippets().size(), 1);
    // A successful add gives the entry a non-null id and empties the form, which turns canAdd
    // false again.
    const Snippet stored = Prefs::snippets().first();
    EXPECT_EQ(stored.trigger, c.storedTrigger);
    EXPECT_EQ(stored.text, c.text); // untrimmed
    EXPECT_FALSE(stored.id.isNull());
    EXPECT_TRUE(editor.trigger().isEmpty());
    EXPECT_TRUE(editor.text().isEmpty());
    EXPECT_FALSE(editor.canAdd());
}

// Each table row runs as its own test instance.
INSTANTIATE_TEST_SUITE_P(Cases, FormRuleTest, ::testing::ValuesIn(kFormCases), test_support::byCaseName);

// Triggers are not unique: the second add makes a new row with its own id, placed above the first.
TEST(SnippetsEditorTest, SameTriggerTwiceGivesTwoRowsNewestOnTop)
{
    SnippetsEditor editor;
    editor.setTrigger(QStringLiteral("mon adresse"));
    editor.setText(QStringLiteral("ancienne"));
    editor.add();
    editor.setTrigger(QStringLiteral("mon adresse"));
    editor.setText(QStringLiteral("nouvelle"));
    editor.add();
    const QList<Snippet> stored = Prefs::snippets();
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored[0].text, QStringLiteral("nouvelle"));
    EXPECT_EQ(stored[1].text, QStringLiteral("ancienne"));
    EXPECT_NE(stored[0].id, stored[1].id);
    EXPECT_EQ(editor.snippets(), stored);
    EXPECT_EQ(editor.countText(), QStringLiteral("2"));
}

// The editor reads the stored list when constructed; its items carry the id as uuidText and the
// trigger quoted in « ».
TEST(SnippetsEditorTest, ReadsTheStoredListOnceAndDeletesById)
{
    const Snippet a = Snippet::make(QStringLiteral("a"), QStringLiteral("A"));
    const Snippet b = Snippet::make(QStringLiteral("b"), QStringLiteral("B\nC\nD\nE\nF"));
    Prefs::setSnippets({a, b});
    SnippetsEditor editor;
    ASSERT_EQ(editor.count(), 2);
    const QVariantMap first = editor.items().first().toMap();
    EXPECT_EQ(first.value(QStringLiteral("id")).toString(), uuidText(a.id));
    EXPECT_EQ(first.value(QStringLiteral("quoted")).toString(), QStringLiteral("« a »"));

    // A change made elsewhere is not seen by a page already made.
    Prefs::setSnippets({});
    EXPECT_EQ(editor.count(), 2);

    QSignalSpy itemsSpy(&editor, &SnippetsEditor::itemsChanged);
    editor.remove(uuidText(a.id));
    EXPECT_EQ(itemsSpy.count(), 1);
    // Prefs had been emptied, yet after removing a it holds {b}: remove writes the editor's own
    // list, minus that id, back to the store.
    EXPECT_EQ(Prefs::snippets(), QList<Snippet>{b});
    editor.remove(uuidText(b.id));
    EXPECT_EQ(editor.count(), 0);
    EXPECT_TRUE(Prefs::snippets().isEmpty());
    // Text that is no id touches nothing.
    editor.remove(QStringLiteral("not an id"));
    // The count stays at 2 because the text that is no id emitted no itemsChanged.
    EXPECT_EQ(itemsSpy.count(), 2);
}

// A stored list with an entry this version cannot read (an id in braces): the page shows the
// others, and "Ajouter" stores the new one on top of every entry, the unreadable one included.
TEST(SnippetsEditorTest, UnreadableEntryHidesNoRowAndAddingKeepsEveryEntry)
{
    const Snippet a = Snippet::make(QStringLiteral("a"), QStringLiteral("A"));
    const Snippet b = Snippet::make(QStringLiteral("b"), QStringLiteral("B"));
    // This id is written in braces, a form the reader does not take, so the editor shows only a
    // and b.
    const QJsonObject unreadable{
        {QStringLiteral("id"), QStringLiteral("{8E1F3C52-8E1F-4C52-8E1F-3C528E1F3C52}")},
        {QStringLiteral("trigger"), QStringLiteral("c")}, {QStringLiteral("text"), QStringLiteral("C")}};
    // Written as raw JSON under "snippets" so that the unreadable object reaches the store
    // unchanged.
    Prefs::d().setValue(QStringLiteral("snippets"),
        QJsonDocument(QJsonArray{a.toJson(), unreadable, b.toJson()}).toJson(QJsonDocument::Compact));

    SnippetsEditor editor;
    EXPECT_EQ(editor.snippets(), (QList<Snippet>{a, b}));
    EXPECT_EQ(editor.countText(), QStringLiteral("2"));

    editor.setTrigger(QStringLiteral("d"));
    editor.setText(QStringLiteral("D"));
    editor.add();
    const QList<Snippet> stored = Prefs::snippets();
    ASSERT_EQ(stored.size(), 3);
    EXPECT_EQ(stored[0].trigger, QStringLiteral("d"));
    EXPECT_EQ(stored.mid(1), (QList<Snippet>{a, b}));
    // The raw stored array still holds the unreadable object after the add.
    const QJsonArray elements = QJsonDocument::fromJson(*Prefs::d().data(QStringLiteral("snippets"))).array();
    EXPECT_TRUE(elements.contains(unreadable));
}

TEST(SnippetsEditorTest, IdeaReplacesTheFormWithoutAdding)
{
    SnippetsEditor editor;
    editor.setTrigger(QStringLiteral("autre"));
    editor.setText(QStringLiteral("texte"));
    // takeIdea(2) replaces both fields with that idea and adds nothing by itself.
    editor.takeIdea(2);
    EXPECT_EQ(editor.trigger(), QStringLiteral("réponse absence"));
    EXPECT_EQ(editor.text(),
        QStringLiteral("Merci pour ton message. Je ne suis pas là cette semaine, je te réponds lundi."));
    EXPECT_EQ(editor.count(), 0);
    editor.add();
    ASSERT_EQ(Prefs::snippets().size(), 1);
    EXPECT_EQ(Prefs::snippets().first().trigger, QStringLiteral("réponse absence"));
    editor.takeIdea(4);
    editor.takeIdea(-1);
    // After the add emptied the form, indexes 4 and -1 fill nothing, so they are ignored.
    EXPECT_TRUE(editor.trigger().isEmpty());
}

TEST(SnippetsEditorTest, IdeasKeepTheirFixedParts)
{
    // Four ideas; for the link and the signature only the fixed start and end are checked.
    const QList<snippets::Idea> &ideas = snippets::ideas();
    ASSERT_EQ(ideas.size(), 4);
    EXPECT_EQ(ideas[0].trigger, QStringLiteral("mon adresse"));
    EXPECT_EQ(ideas[0].text, QStringLiteral("12 rue des Lilas, 75011 Paris"));
    EXPECT_EQ(ideas[1].trigger, QStringLiteral("mon lien de rendez-vous"));
    EXPECT_TRUE(ideas[1].text.startsWith(QStringLiteral("Choisis un créneau ici : https://")));
    EXPECT_TRUE(ideas[1].text.endsWith(QStringLiteral("/rendez-vous")));
    EXPECT_EQ(ideas[3].trigger, QStringLiteral("ma signature"));
    EXPECT_TRUE(ideas[3].text.startsWith(QStringLiteral("Bonne journée, ")));
}

} // namespace
