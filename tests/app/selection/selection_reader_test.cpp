/*
 * Checks SelectionReader against the fakes from PasteFixture: an accessibility tree, a key sender,
 * a front window and a manually advanced timeline. viaAccessibility reads the focused object's
 * selected text and editability. An empty outer optional means "cannot tell" and an empty inner
 * one means "nothing selected". viaCopy sends Ctrl+C, waits copyWait on the timeline, takes what
 * was copied, and puts the user's clipboard back. The last tests cover how this interacts with a
 * PasteRestore whose restore is pending or lands during the wait.
 */
#include "../paste/paste_fixture.h"

#include "app/paste/clipboard_watch.h"
#include "app/paste/paste_restore.h"
#include "app/selection/selection_reader.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

namespace {

using platform::AccessibleState;
using Outcome = std::optional<std::optional<Selection>>;

class SelectionReaderTest : public PasteFixture {
protected:
    // States become a bit mask: each state sets bit int(state) of facts.states. The object is
    // registered for pid 4242 at /obj/focus, replacing any earlier one there.
    void focusObject(std::optional<QString> selected, std::initializer_list<AccessibleState> states,
        const QString &role = QStringLiteral("text"))
    {
        fakes::FakeAccessibility::Object object;
        object.facts.role = role;
        for (AccessibleState state : states)
            object.facts.states |= quint64(1) << int(state);
        object.selected = std::move(selected);
        accessibility->add(4242, QStringLiteral("/obj/focus"), object, true);
    }

    // The target application copies `copied` when it receives Ctrl+C.
    void copyOnCtrlC(const std::function<void()> &copied)
    {
        // Only the chord C with control runs copied; every other chord does nothing.
        keys->onSend = [copied](platform::KeyChord chord) {
            if (chord.key == platform::SentKey::C && chord.control)
                copied();
        };
    }

    // Advancing the fake timeline by exactly copyWait makes the reader's deadline fire inside this
    // call. If the reader never answered, the outer optional stays empty.
    std::optional<std::optional<Selection>> readViaCopy()
    {
        std::optional<std::optional<Selection>> result;
        SelectionReader::viaCopy([&](std::optional<Selection> selection) { result = selection; });
        timeline->advance(SelectionReader::copyWait.count());
        return result;
    }
};

TEST_F(SelectionReaderTest, AnEditableSelectionReadsAsEditable)
{
    focusObject(QStringLiteral("  deux mots\n"), {AccessibleState::Editable});
    // "  deux mots\n" is trimmed to "deux mots", and the Editable state makes editable true.
    EXPECT_EQ(SelectionReader::viaAccessibility(), Outcome(Selection{QStringLiteral("deux mots"), true}));
}

TEST_F(SelectionReaderTest, AReadOnlySelectionReadsAsNotEditable)
{
    focusObject(QStringLiteral("REF-2026-042"), {AccessibleState::ReadOnly, AccessibleState::SelectableText});
    // ReadOnly with SelectableText gives editable false.
    EXPECT_EQ(SelectionReader::viaAccessibility(), Outcome(Selection{QStringLiteral("REF-2026-042"), false}));
}

TEST_F(SelectionReaderTest, WhatTheTreeDoesNotTellGoesToTheCopyKey)
{
    // A push button with no selected text gives "cannot tell" (empty outer optional).
    focusObject(std::nullopt, {}, QStringLiteral("push button")); // no text at all
    EXPECT_EQ(SelectionReader::viaAccessibility(), Outcome(std::nullopt));
    // " a " trims to a single character, which is too short to count, so the answer is again
    // "cannot tell".
    focusObject(QStringLiteral(" a "), {AccessibleState::Editable}); // a single character
    EXPECT_EQ(SelectionReader::viaAccessibility(), Outcome(std::nullopt));
    accessibility->focused.clear();
    accessibility->answering.clear(); // an application without accessibility
    EXPECT_EQ(SelectionReader::viaAccessibility(), Outcome(std::nullopt));
}

// An application that answers but has nothing focused has no selection, which differs from "cannot
// tell". The same holds when there is no front window.
TEST_F(SelectionReaderTest, ATreeWithoutFocusHasNoSelection)
{
    accessibility->answering.insert(4242);
    EXPECT_EQ(SelectionReader::viaAccessibility(), Outcome(std::optional<Selection>()));
    windows->front.reset();
    EXPECT_EQ(SelectionReader::viaAccessibility(), Outcome(std::optional<Selection>()));
}

TEST_F(SelectionReaderTest, ParlioItselfHasNoSelectionToWorkOn)
{
    putParlioInFront();
    // The answer is decided from the front window alone, without a single accessibility call.
    EXPECT_EQ(SelectionReader::viaAccessibility(), Outcome(std::optional<Selection>()));
    EXPECT_EQ(accessibility->calls, 0);
}

TEST_F(SelectionReaderTest, TheCopiedSelectionIsReadAndTheUsersTextComesBack)
{
    copy(QStringLiteral("copie de l'utilisateur"));
    // Polling makes the watch record the user's copy before the read begins.
    watch().poll();
    copyOnCtrlC([] { QGuiApplication::clipboard()->setText(QStringLiteral("  texte sélectionné ")); });
    // The copied text is trimmed and reported as not editable. Both the clipboard and the watch's
    // recent text are back to the user's copy.
    EXPECT_EQ(readViaCopy(), Outcome(Selection{QStringLiteral("texte sélectionné"), false}));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("copie de l'utilisateur"));
    EXPECT_EQ(watch().recentText(), QStringLiteral("copie de l'utilisateur"));
}

TEST_F(SelectionReaderTest, AnImageOnTheClipboardComesBackEvenWhenTheCopyWasTooShort)
{
    // Builds a 4×4 PNG and puts it on the clipboard as image/png.
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    auto *data = new QMimeData;
    data->setData(QStringLiteral("image/png"), png);
    QGuiApplication::clipboard()->setMimeData(data);
    copyOnCtrlC([] { QGuiApplication::clipboard()->setText(QStringLiteral("x")); });
    // The copy yields "x", a single character, so there is no selection. The PNG is still restored
    // byte for byte.
    EXPECT_EQ(readViaCopy(), Outcome(std::optional<Selection>()));
    EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->data(QStringLiteral("image/png")), png);
}

TEST_F(SelectionReaderTest, AnEmptyClipboardStaysEmpty)
{
    copyOnCtrlC([] { QGuiApplication::clipboard()->setText(QStringLiteral("sélection")); });
    EXPECT_EQ(readViaCopy(), Outcome(Selection{QStringLiteral("sélection"), false}));
    // The clipboard was empty before the read, and it is emptied again rather than keeping the
    // selection.
    EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty());
}

TEST_F(SelectionReaderTest, NothingCopiedLeavesTheClipboardAlone)
{
    copy(QStringLiteral("copie de l'utilisateur"));
    watch().poll();
    const qint64 before = watch().changeCount();
    // No onSend hook is set, so Ctrl+C copies nothing. The result is no selection and an unchanged
    // change count, after exactly one chord was sent.
    EXPECT_EQ(readViaCopy(), Outcome(std::optional<Selection>()));
    EXPECT_EQ(watch().changeCount(), before);
    EXPECT_EQ(keys->sent.size(), 1u);
}

TEST_F(SelectionReaderTest, TerminalsAndLineCopyingEditorsNeverGetCtrlC)
{
    const platform::WindowFacts fronts[]
        = {{78, 4343, QStringLiteral("xterm"), QStringLiteral("XTerm"), false},
            {79, 4444, QStringLiteral("code"), QStringLiteral("Code"), false}};
    // For xterm and code the callback has already answered when viaCopy returns, before the
    // timeline moves, with no selection.
    for (const platform::WindowFacts &front : fronts) {
        windows->front = front;
        std::optional<std::optional<Selection>> result;
        SelectionReader::viaCopy([&](std::optional<Selection> selection) { result = selection; });
        EXPECT_EQ(result, Outcome(std::optional<Selection>())) << front.instance.toStdString();
    }
    // An application that is none of these but whose focused object is a terminal.
    windows->front
        = platform::WindowFacts{80, 4545, QStringLiteral("mystery"), QStringLiteral("Mystery"), false};
    fakes::FakeAccessibility::Object terminal;
    terminal.facts.role = QStringLiteral("terminal");
    // Neither the window class nor the instance is known here; only the focused object's
    // "terminal" role makes the reader refuse. Across the whole test no key is ever sent.
    accessibility->add(4545, QStringLiteral("/obj/term"), terminal, true);
    std::optional<std::optional<Selection>> result;
    SelectionReader::viaCopy([&](std::optional<Selection> selection) { result = selection; });
    EXPECT_EQ(result, Outcome(std::optional<Selection>()));
    EXPECT_TRUE(keys->sent.empty());
}

// The clipboard holds the dictated text until an earlier paste's restore: the copy must give
// back what the user had before that paste, not our own text.
TEST_F(SelectionReaderTest, ACopyWhileAPasteWaitsForItsRestoreGivesBackTheUsersText)
{
    copy(QStringLiteral("copie de l'utilisateur"));
    watch().poll();
    // The paste leaves the dictated text on the clipboard and keeps waiting for its restore.
    PasteRestore::shared().paste(QStringLiteral("texte dicté"), [] {});
    ASSERT_TRUE(PasteRestore::shared().waiting());
    ASSERT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("texte dicté"));
    copyOnCtrlC([] { QGuiApplication::clipboard()->setText(QStringLiteral("texte sélectionné")); });
    EXPECT_EQ(readViaCopy(), Outcome(Selection{QStringLiteral("texte sélectionné"), false}));
    // Advancing to lastCheck lets the pending restore run, and the user's copy is back rather than
    // the dictated text.
    timeline->advance(PasteRestore::lastCheck.count());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("copie de l'utilisateur"));
}

// An earlier paste's restore that lands while the copy key is waited for is our own writing,
// not a copy: with nothing selected, the contents it puts back are not taken for the
// selection (the dictation would become a command on the user's clipboard).
TEST_F(SelectionReaderTest, ARestoreDuringTheCopyWaitIsNotTakenForTheSelection)
{
    copy(QStringLiteral("copie de l'utilisateur"));
    watch().poll();
    PasteRestore::shared().paste(QStringLiteral("texte dicté"), [this] { readClipboard(); });
    // The restore is due halfway through the copy's wait; nothing is selected.
    timeline->advance(PasteRestore::earliest.count() - SelectionReader::copyWait.count() / 2);
    ASSERT_TRUE(PasteRestore::shared().waiting());
    EXPECT_EQ(readViaCopy(), Outcome(std::optional<Selection>()));
    // The restore finished during the wait and put back the user's copy, which was not taken for a
    // selection.
    EXPECT_FALSE(PasteRestore::shared().waiting());
    EXPECT_EQ(restoredText(), QStringLiteral("copie de l'utilisateur"));
}

} // namespace
