/*
 * Checks that the stored lists of snippets, dictation keys and recent texts keep entries their
 * readers cannot parse. Each test writes the raw stored value directly, reads it back through the
 * Prefs accessor, changes it through the matching writer and then inspects the raw value again.
 * The readers show only the readable entries, in stored order. The writers store the given list
 * and then add back the unreadable entries, in their stored order.
 */
#include "store/defaults.h"
#include "store/hotkey_def.h"
#include "store/prefs.h"
#include "store/snippet.h"

#include "support/case_names.h"
#include "support/printers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <functional>

#include <gtest/gtest.h>

namespace {

// Reads the raw value under `key`, past the Prefs accessors. When the store holds bytes for the
// key, it parses them as a JSON array; otherwise it converts the plain variant list. It returns a
// QJsonValue so it compares directly with an expected array.
QJsonValue storedElements(const QString &key)
{
    if (const auto data = Prefs::d().data(key))
        return QJsonDocument::fromJson(*data).array();
    return QJsonArray::fromVariantList(Prefs::d().value(key).toList());
}

// Builds what a save is expected to write for the readable part: each snippet's JSON, in the given
// order.
QJsonArray snippetElements(const QList<Snippet> &snippets)
{
    QJsonArray elements;
    for (const Snippet &snippet : snippets)
        elements.append(snippet.toJson());
    return elements;
}

// A snippet list that another version or a hand edit left with entries this one cannot read:
// the readable ones show, and every save, a deletion of them all included, writes the others
// back as they were.
TEST(StoredLists, UnreadableEntryHidesNoSnippetAndNoSaveDropsIt)
{
    const Snippet a{QUuid(QStringLiteral("8E1F3C52-8E1F-4C52-8E1F-3C528E1F3C52")), QStringLiteral("adresse"),
        QStringLiteral("1 rue de la Paix")};
    const Snippet b{QUuid(QStringLiteral("8E1F3C52-8E1F-4C52-8E1F-3C528E1F3C53")),
        QStringLiteral("signature"), QStringLiteral("Camille")};
    // Three entries the reader must skip: two objects, the second with no "text" field, and a bare
    // number.
    const QJsonArray unreadable{
        QJsonObject{{QStringLiteral("id"), QStringLiteral("{8E1F3C52-8E1F-4C52-8E1F-3C528E1F3C54}")},
            {QStringLiteral("trigger"), QStringLiteral("accolades")},
            {QStringLiteral("text"), QStringLiteral("x")}},
        QJsonObject{{QStringLiteral("id"), QStringLiteral("8E1F3C52-8E1F-4C52-8E1F-3C528E1F3C55")},
            {QStringLiteral("trigger"), QStringLiteral("sans texte")}},
        7,
    };
    // Each unreadable entry sits between readable ones, so the test also shows that a bad entry
    // hides neither neighbour.
    const QJsonArray stored{a.toJson(), unreadable[0], b.toJson(), unreadable[1], unreadable[2]};
    // Stored as JSON bytes, the form storedElements reads through data().
    Prefs::d().setValue(QStringLiteral("snippets"), QJsonDocument(stored).toJson());

    // Only a and b are shown, in their stored order.
    EXPECT_EQ(Prefs::snippets(), (QList<Snippet>{a, b}));

    const Snippet added = Snippet::make(QStringLiteral("rendez-vous"), QStringLiteral("https://exemple.fr"));
    Prefs::setSnippets({added, a, b});
    EXPECT_EQ(Prefs::snippets(), (QList<Snippet>{added, a, b}));
    // The expected value is the given snippets in order, then the unreadable entries after them in
    // their stored order, whatever their original positions were.
    QJsonArray expected = snippetElements({added, a, b});
    for (const QJsonValue element : unreadable)
        expected.append(element);
    EXPECT_EQ(storedElements(QStringLiteral("snippets")), QJsonValue(expected));

    // Even an empty list writes all three unreadable entries back, while the reader shows nothing.
    Prefs::setSnippets({});
    EXPECT_TRUE(Prefs::snippets().isEmpty());
    EXPECT_EQ(storedElements(QStringLiteral("snippets")), QJsonValue(unreadable));
}

// The other lists of the user's own, each read through its accessor and changed through its own
// writer: an element that does not read hides none beside it and outlives the change.
struct OtherListCase {
    const char *name;
    QString key;
    // Chooses how the test writes `stored`: JSON bytes, or a variant list.
    bool storedAsData; // JSON data, else a plain list
    // Index 1 is the element the test expects to survive the change.
    QJsonArray stored; // readable, unreadable, readable
    // Reads the list through its accessor as labels or texts, so both cases compare as a
    // QStringList.
    std::function<QStringList()> shown;
    std::function<void()> change;
    QStringList shownBefore;
    QStringList shownAfter;
};

// Maps the hotkeys the reader returns to their labels, for comparison with shownBefore and
// shownAfter.
QStringList hotkeyLabels()
{
    QStringList labels;
    for (const HotkeyDef &key : Prefs::hotkeys())
        labels.append(key.label);
    return labels;
}

const HotkeyDef rightControl{QStringLiteral("mod"), 62, 0x2000, QStringLiteral("⌃ droite")};
const HotkeyDef superSpace{QStringLiteral("combo"), 49, 0x100000, QStringLiteral("⌘ Espace")};
const HotkeyDef fourthButton{QStringLiteral("mouse"), 3, 0, QStringLiteral("Bouton 4")};

// In the hotkey case the middle mouse entry is the unreadable one, and setHotkeys replaces the
// whole shown list. In the history case the integer 3 is unreadable, and remember puts the new
// text first.
const OtherListCase otherListCases[] = {
    {"dictation keys", QStringLiteral("hotkeys"), true,
        {rightControl.toJson(),
            QJsonObject{{QStringLiteral("kind"), QStringLiteral("mouse")}, {QStringLiteral("keyCode"), 70000},
                {QStringLiteral("mask"), 0}, {QStringLiteral("label"), QStringLiteral("Souris")}},
            superSpace.toJson()},
        hotkeyLabels,
        [] {
            Prefs::setHotkeys({fourthButton, rightControl});
        },
        {QStringLiteral("⌃ droite"), QStringLiteral("⌘ Espace")},
        {QStringLiteral("Bouton 4"), QStringLiteral("⌃ droite")}},
    {"recent texts", QStringLiteral("history"), false, {QStringLiteral("un"), 3, QStringLiteral("deux")},
        Prefs::history, [] { Prefs::remember(QStringLiteral("trois")); },
        {QStringLiteral("un"), QStringLiteral("deux")},
        {QStringLiteral("trois"), QStringLiteral("un"), QStringLiteral("deux")}},
};

class OtherList : public ::testing::TestWithParam<OtherListCase> { };

TEST_P(OtherList, UnreadableEntryHidesNoneAndOutlivesAChange)
{
    const OtherListCase &c = GetParam();
    // Writes the stored list in the form the case names, as a hand edit or another version might
    // leave it.
    if (c.storedAsData)
        Prefs::d().setValue(c.key, QJsonDocument(c.stored).toJson());
    else
        Prefs::d().setValue(c.key, c.stored.toVariantList());
    const QJsonValue unreadable = c.stored.at(1);

    EXPECT_EQ(c.shown(), c.shownBefore);
    c.change();
    EXPECT_EQ(c.shown(), c.shownAfter);
    // Checks only that the unreadable element is still present, not its position; on failure the
    // key is printed.
    EXPECT_TRUE(storedElements(c.key).toArray().contains(unreadable)) << c.key.toStdString();
}

// byCaseName turns "dictation keys" into "dictation_keys" for the test name.
INSTANTIATE_TEST_SUITE_P(Lists, OtherList, ::testing::ValuesIn(otherListCases), test_support::byCaseName);

// A third dictation key written by hand acts until the next save, which stores the two given
// and carries only the elements that do not read.
TEST(StoredLists, AThirdReadableDictationKeyLastsUntilTheNextSave)
{
    // An object with only a kind, which the test treats as unreadable.
    const QJsonValue unreadable = QJsonObject{{QStringLiteral("kind"), QStringLiteral("mouse")}};
    Prefs::d().setValue(QStringLiteral("hotkeys"),
        QJsonDocument(
            QJsonArray{rightControl.toJson(), unreadable, superSpace.toJson(), fourthButton.toJson()})
            .toJson());
    // ASSERT, because the save below is only meaningful if the third readable key, fourthButton,
    // is shown first.
    ASSERT_EQ(Prefs::hotkeys(), (QList<HotkeyDef>{rightControl, superSpace, fourthButton}));

    // fourthButton is readable but not given, so the save drops it; only the unreadable element is
    // carried over.
    Prefs::setHotkeys({superSpace, rightControl});
    EXPECT_EQ(Prefs::hotkeys(), (QList<HotkeyDef>{superSpace, rightControl}));
    EXPECT_EQ(storedElements(QStringLiteral("hotkeys")),
        QJsonValue(QJsonArray{superSpace.toJson(), rightControl.toJson(), unreadable}));
}

} // namespace
