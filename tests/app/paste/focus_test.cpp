/*
 * Checks Paster::focus, which sorts the focused accessible object of the front application into
 * text, none or unknown. A fake accessibility service answers for pid 4242, the fixture's front
 * process, and each case is judged twice: in an ordinary application, then once the front window's
 * class names a file manager, where only entry-like roles stay text and the rest become none. With
 * no answer the result is unknown, but none for a file manager or the desktop window; when this
 * process is in front, the service is not queried.
 */
#include "paste_fixture.h"

#include "app/paste/focus_kind.h"
#include "app/paste/paster.h"

#include <QCoreApplication>

namespace {

using Focus = Paster::Focus;
using platform::AccessibleState;

// Each state sets the bit at its enum position, so a case lists only the states it needs;
// editableText is a separate fact from the Editable state.
platform::AccessibleFacts factsOf(
    const QString &role, std::initializer_list<AccessibleState> states = {}, bool editableText = false)
{
    platform::AccessibleFacts facts;
    facts.role = role;
    for (AccessibleState state : states)
        facts.states |= quint64(1) << int(state);
    facts.editableText = editableText;
    return facts;
}

struct FocusCase {
    const char *name;
    platform::AccessibleFacts facts;
    Focus inApp; // in another application
    Focus inFileManager; // in the file manager
};

class FocusOf : public PasteFixture, public ::testing::WithParamInterface<FocusCase> { };

TEST_P(FocusOf, TheFocusedObjectIsClassified)
{
    const FocusCase &c = GetParam();
    // Registered under pid 4242, the pid of the fixture's front window, so the query for the front
    // application finds this object.
    accessibility->add(4242, QStringLiteral("/obj/1"), {c.facts, {}, {}, {}, {}}, true);
    EXPECT_EQ(Paster::focus(), c.inApp);
    // Only the class changes while the same object keeps the focus, so a different result comes
    // from the application kind alone.
    windows->front->className = QStringLiteral("org.gnome.Nautilus");
    EXPECT_EQ(Paster::focus(), c.inFileManager);
}

// Traced: an editable paragraph or editable document is text in an application but none in the
// file manager; a read-only document with selectable text and a bare panel give unknown, while a
// button, label or frame give none everywhere.
INSTANTIATE_TEST_SUITE_P(Cases, FocusOf,
    ::testing::Values(FocusCase{"LineEdit", factsOf(QStringLiteral("text"), {AccessibleState::Editable}),
                          Focus::text, Focus::text},
        FocusCase{"Entry", factsOf(QStringLiteral("entry")), Focus::text, Focus::text},
        FocusCase{"PasswordField", factsOf(QStringLiteral("password text")), Focus::text, Focus::text},
        FocusCase{"ComboBox", factsOf(QStringLiteral("combo box")), Focus::text, Focus::text},
        FocusCase{"EditableParagraph", factsOf(QStringLiteral("paragraph"), {AccessibleState::Editable}),
            Focus::text, Focus::none},
        FocusCase{
            "EditableDocument", factsOf(QStringLiteral("document web"), {}, true), Focus::text, Focus::none},
        FocusCase{"ReadOnlyDocument",
            factsOf(QStringLiteral("document web"), {AccessibleState::SelectableText}), Focus::unknown,
            Focus::none},
        FocusCase{"Button", factsOf(QStringLiteral("push button")), Focus::none, Focus::none},
        FocusCase{"Label", factsOf(QStringLiteral("label")), Focus::none, Focus::none},
        FocusCase{"Window", factsOf(QStringLiteral("frame")), Focus::none, Focus::none},
        FocusCase{"Panel", factsOf(QStringLiteral("panel")), Focus::unknown, Focus::none}),
    [](const ::testing::TestParamInfo<FocusCase> &info) { return std::string(info.param.name); });

TEST_F(PasteFixture, AnApplicationThatAnswersNothingIsUnknownAndTheFileManagerNone)
{
    EXPECT_EQ(Paster::focus(), Focus::unknown);
    // Marking the desktop window makes the fixture's editor window count as the file manager
    // without changing its class.
    windows->front->desktop = true; // the desktop's icon window counts as the file manager
    EXPECT_EQ(Paster::focus(), Focus::none);
    windows->front.reset();
    // With no front window at all the answer falls back to unknown.
    EXPECT_EQ(Paster::focus(), Focus::unknown);
}

TEST_F(PasteFixture, ParlioItselfIsAskedInProcessNeverOverTheBus)
{
    putParlioInFront();
    EXPECT_EQ(Paster::focus(), Focus::none); // nothing of ours has the focus in this test
    // calls counts queries to the fake service; zero shows the answer came from inside this
    // process.
    EXPECT_EQ(accessibility->calls, 0);
}

} // namespace
