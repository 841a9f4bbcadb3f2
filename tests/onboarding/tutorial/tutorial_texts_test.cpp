/*
 * Checks the tutorial's text and style functions without any view: the cleaned greeting name, each
 * step's title and help, the hotkey label taken from the stored hotkeys, the default button of
 * each step, and the status line, border and welcome mood of the practice field. Two tables drive
 * parameterised suites. Each row gives the inputs of tutorial::primary or tutorial::practiceStatus
 * and the whole value expected back, and the row's name becomes the test's name. Expected strings
 * are written out in full, so any change of wording shows up here.
 */
#include "onboarding/tutorial_texts.h"
#include "store/prefs.h"

#include <gtest/gtest.h>

using ModelMic = Onboarding::Mic;
using Practice = Onboarding::Practice;

namespace {

using tutorial::Action;
using tutorial::Tone;

// Step 3's help puts non-breaking spaces before the colon and inside the French quotes, so the
// expected string is built from pieces around this character.
const QChar nbsp(0x00A0);

// Only spaces and tabs are trimmed: a trailing newline stays in the name. A name that is blank
// after trimming gives nullopt, the same as no name, and step 0's title then drops the name.
TEST(TutorialTexts, TheGreetingTrimsSpacesAndTabsOnly)
{
    EXPECT_EQ(tutorial::greetedName(QStringLiteral(" \tAna\t ")), QStringLiteral("Ana"));
    EXPECT_EQ(tutorial::greetedName(QStringLiteral("Ana\n")), QStringLiteral("Ana\n"));
    EXPECT_EQ(tutorial::greetedName(QStringLiteral(" \t ")), std::nullopt);
    EXPECT_EQ(tutorial::greetedName(std::nullopt), std::nullopt);
    EXPECT_EQ(tutorial::title(0, QStringLiteral("Ana")), QStringLiteral("Bonjour Ana !"));
    EXPECT_EQ(tutorial::title(0, std::nullopt), QStringLiteral("Bonjour !"));
}

// Step indexes past the last step fall back to step 3's title, as 9 shows. dotsLabel counts from
// one: index 1 reads "step 2 of 4".
TEST(TutorialTexts, TitlesAndHelpOfEachStepNameTheKey)
{
    const QString key = QStringLiteral("⌥ droite");
    EXPECT_EQ(tutorial::title(1, std::nullopt), QStringLiteral("Garde, parle, lâche"));
    EXPECT_EQ(tutorial::title(2, std::nullopt), QStringLiteral("Mains libres"));
    EXPECT_EQ(tutorial::title(3, std::nullopt), QStringLiteral("Change un texte"));
    // Out-of-range step: the title of the last step is expected, not an empty string.
    EXPECT_EQ(tutorial::title(9, std::nullopt), QStringLiteral("Change un texte"));
    EXPECT_EQ(tutorial::help(0, key),
        QStringLiteral("Je suis Nimbo. Tu parles, j'écris pour toi, dans toutes tes apps."));
    EXPECT_EQ(tutorial::help(1, key),
        QStringLiteral("Garde ⌥ droite, parle, puis lâche : le texte s'écrit là où est ton curseur."));
    EXPECT_EQ(tutorial::help(2, key),
        QStringLiteral(
            "Deux appuis rapides sur ⌥ droite : tu parles sans tenir la touche.\nUn appui pour finir."));
    EXPECT_EQ(tutorial::help(3, key),
        QStringLiteral("Sélectionne un texte, garde ⌥ droite et dis quoi en faire.\nPar exemple") + nbsp
            + QStringLiteral(": «") + nbsp + QStringLiteral("fais plus court") + nbsp + QStringLiteral("»."));
    // An announcement is the title, a full stop and a space, then the help text of the same step.
    EXPECT_EQ(tutorial::announcement(2, std::nullopt, key),
        QStringLiteral("Mains libres. ") + tutorial::help(2, key));
    EXPECT_EQ(
        tutorial::placeholder(key), QStringLiteral("Essaie ici : garde ⌥ droite et dis « Bonjour Nimbo »"));
    EXPECT_EQ(tutorial::fieldLabel(key),
        QStringLiteral("Zone d'essai. Garde ⌥ droite, dis Bonjour Nimbo, puis lâche."));
    EXPECT_EQ(tutorial::dotsLabel(1), QStringLiteral("Étape 2 sur 4"));
}

// The label comes back in words, not as the symbol stored with the hotkey: "⌥ droite" is read as
// "Alt droite".
TEST(TutorialTexts, TheKeyIsTheFirstConfiguredOne)
{
    Prefs::setHotkeys({HotkeyDef{QStringLiteral("mod"), 61, 0x40, QStringLiteral("⌥ droite")},
        HotkeyDef{QStringLiteral("mod"), 63, 0x800000, QStringLiteral("fn")}});
    EXPECT_EQ(tutorial::keyLabel(), QStringLiteral("Alt droite"));
}

// The first hotkey here is the fn one, yet the second one's label is chosen. The label then flows
// into the help text unchanged.
TEST(TutorialTexts, TheKeyIsTheFirstOneThatFiresNeverFnWhileAnotherWorks)
{
    Prefs::setHotkeys({HotkeyDef{QStringLiteral("mod"), 63, 0x800000, QStringLiteral("fn")},
        HotkeyDef{QStringLiteral("mod"), 62, 0x2000, QStringLiteral("⌃ droite")}});
    EXPECT_EQ(tutorial::keyLabel(), QStringLiteral("Ctrl droite"));
    EXPECT_EQ(tutorial::help(1, tutorial::keyLabel()),
        QStringLiteral("Garde Ctrl droite, parle, puis lâche : le texte s'écrit là où est ton curseur."));
}

// With no hotkeys set in this test, the label falls back to right Control.
TEST(TutorialTexts, WithoutConfiguredKeysTheKeyIsRightControl)
{
    EXPECT_EQ(tutorial::keyLabel(), QStringLiteral("Ctrl droite"));
}

// One row of the default-button table: the inputs of tutorial::primary in call order, then the
// expected title, Return-key flag and action.
struct PrimaryCase {
    const char *name;
    int step;
    ModelMic mic;
    bool trusted;
    Practice practice;
    bool focused;
    // The row's name is used only to name the generated test.
    tutorial::Primary expected;
};

// Empty fixture: each row is handed in through GetParam().
class TutorialPrimary : public ::testing::TestWithParam<PrimaryCase> { };

TEST_P(TutorialPrimary, TitleReturnKeyAndAction)
{
    const PrimaryCase &c = GetParam();
    EXPECT_EQ(tutorial::primary(c.step, c.mic, c.trusted, c.practice, c.focused), c.expected);
}

// The title every step shows on its default button once nothing is left to ask.
const QString next = QStringLiteral("Continuer");

// Step 0 asks for whatever access is missing. An undecided microphone gets its own title. Denied
// and restricted both open the system settings, whatever the trust flag. An authorised microphone
// without trust opens a setting. On step 1 the middle flag is false only while the field is
// focused and the practice is not done. Step 2 ignores both permissions, and step 3 finishes.
INSTANTIATE_TEST_SUITE_P(Table, TutorialPrimary,
    ::testing::Values(PrimaryCase{"undecidedMic", 0, ModelMic::NotDetermined, true, Practice::Waiting, false,
                          {QStringLiteral("Autoriser le micro"), true, Action::AskAccess}},
        PrimaryCase{"deniedMic", 0, ModelMic::Denied, false, Practice::Waiting, false,
            {QStringLiteral("Ouvrir les paramètres du système"), true, Action::AskAccess}},
        PrimaryCase{"restrictedMic", 0, ModelMic::Restricted, true, Practice::Waiting, false,
            {QStringLiteral("Ouvrir les paramètres du système"), true, Action::AskAccess}},
        PrimaryCase{"untrusted", 0, ModelMic::Authorised, false, Practice::Waiting, false,
            {QStringLiteral("Ouvrir le réglage"), true, Action::AskAccess}},
        PrimaryCase{
            "ready", 0, ModelMic::Authorised, true, Practice::Waiting, false, {next, true, Action::Next}},
        PrimaryCase{"practiceFocused", 1, ModelMic::Authorised, true, Practice::Waiting, true,
            {next, false, Action::Next}},
        PrimaryCase{"practiceUnfocused", 1, ModelMic::Authorised, true, Practice::Failed, false,
            {next, true, Action::Next}},
        PrimaryCase{"practiceDoneFocused", 1, ModelMic::Authorised, true, Practice::Done, true,
            {next, true, Action::Next}},
        PrimaryCase{
            "handsFree", 2, ModelMic::Denied, false, Practice::Waiting, true, {next, true, Action::Next}},
        PrimaryCase{"command", 3, ModelMic::Authorised, true, Practice::Done, false,
            {QStringLiteral("C'est parti"), true, Action::Finish}}),
    [](const auto &info) { return std::string(info.param.name); });

// One row of the status table: a practice state and the line and tone expected under the field.
struct StatusCase {
    const char *name;
    Practice practice;
    tutorial::Status expected;
};

class TutorialStatus : public ::testing::TestWithParam<StatusCase> { };

TEST_P(TutorialStatus, LineUnderThePracticeField)
{
    // The failure text holds "%1" and markup so the table can check that neither is filled in nor
    // escaped.
    const QString failure = QStringLiteral("Le service n'a pas répondu (%1) <b>");
    EXPECT_EQ(
        tutorial::practiceStatus(GetParam().practice, failure, QStringLiteral("fn")), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Table, TutorialStatus,
    ::testing::Values(
        StatusCase{"waiting", Practice::Waiting,
            {QStringLiteral("C'est un vrai essai : ce que tu dis s'écrit dans la case."), Tone::Faint}},
        StatusCase{"listening", Practice::Listening,
            {QStringLiteral("Je t'écoute… lâche fn quand tu as fini."), Tone::Soft}},
        StatusCase{"writing", Practice::Writing, {QStringLiteral("J'écris…"), Tone::Soft}},
        StatusCase{"done", Practice::Done,
            {QStringLiteral("Bravo, c'est toi qui as écrit ça, avec ta voix."), Tone::Matcha}},
        // A failure is shown verbatim, whatever it holds.
        StatusCase{
            "failed", Practice::Failed, {QStringLiteral("Le service n'a pas répondu (%1) <b>"), Tone::Yuzu}}),
    [](const auto &info) { return std::string(info.param.name); });

// Done draws a 2-wide border whatever the focus. Listening while focused uses the accent tone at
// width 2. A failure without focus falls back to a 1-wide card stroke.
TEST(TutorialTexts, ThePracticeBorder)
{
    using B = tutorial::Border;
    EXPECT_EQ(tutorial::practiceBorder(Practice::Done, false), (B{Tone::Matcha, 2}));
    EXPECT_EQ(tutorial::practiceBorder(Practice::Done, true), (B{Tone::Matcha, 2}));
    EXPECT_EQ(tutorial::practiceBorder(Practice::Listening, true), (B{Tone::AccentText, 2}));
    EXPECT_EQ(tutorial::practiceBorder(Practice::Failed, false), (B{Tone::CardStroke, 1}));
}

// Each of the three flag pairs tried maps to its own mood word; true wins from either side.
TEST(TutorialTexts, TheWelcomeMood)
{
    EXPECT_EQ(tutorial::welcomeMood(true, false), QStringLiteral("fier"));
    EXPECT_EQ(tutorial::welcomeMood(false, true), QStringLiteral("inquiet"));
    EXPECT_EQ(tutorial::welcomeMood(false, false), QStringLiteral("content"));
}

} // namespace
