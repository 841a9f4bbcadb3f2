// The status menu built for given states: exactly its items, titles, shortcuts, check marks
// and submenus, the action and code each item hands back, and the keys it shows acting
// while it is open.
#include "app/delegate/status_menu.h"

#include "menu_listing.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Translation targets in menu order; the empty code means translation off, and settingsPart's
// three target marks index these entries.
const QList<std::pair<QString, QString>> someTargets{
    {QString(), QStringLiteral("Désactivée")},
    {QStringLiteral("en"), QStringLiteral("Anglais")},
    {QStringLiteral("de"), QStringLiteral("Allemand")},
};

// The baseline every case copies and then changes, signed in with some statistics and settings
// set.
StatusMenuState signedInState()
{
    StatusMenuState state;
    state.signedIn = true;
    state.hotkeyHint = QStringLiteral("Alt droite");
    state.wordsDictated = 1234;
    state.minutesSaved = 17;
    state.trusted = true;
    state.language = QStringLiteral("fr");
    state.translateOptions = someTargets;
    state.cleanupLevel = QStringLiteral("medium");
    state.showPill = true;
    return state;
}

// `label` becomes the test name through the instantiation's name generator, so it must be a valid,
// unique identifier.
struct MenuCase {
    const char *label;
    StatusMenuState state;
    QStringList expected;
};

// Builds the expected listing shared by every signed-in case. Each marks string needs three
// characters: 'x' means checked and anything else unchecked, so "x.." checks only the first entry,
// e.g. Français.
QStringList settingsPart(
    const QString &languageMarks, const QString &targetMarks, bool whisper, bool cleanup, bool pill)
{
    const auto mark
        = [](QChar on) { return on == QLatin1Char('x') ? QStringLiteral("[x] ") : QStringLiteral("[ ] "); };
    return {
        QStringLiteral("Langue >"),
        QStringLiteral("  ") + mark(languageMarks.at(0)) + QStringLiteral("Français"),
        QStringLiteral("  ") + mark(languageMarks.at(1)) + QStringLiteral("English"),
        QStringLiteral("  ") + mark(languageMarks.at(2)) + QStringLiteral("Détection automatique"),
        QStringLiteral("Traduire en >"),
        QStringLiteral("  ") + mark(targetMarks.at(0)) + QStringLiteral("Désactivée"),
        QStringLiteral("  ") + mark(targetMarks.at(1)) + QStringLiteral("Anglais"),
        QStringLiteral("  ") + mark(targetMarks.at(2)) + QStringLiteral("Allemand"),
        (whisper ? QStringLiteral("[x] ") : QStringLiteral("[ ] ")) + QStringLiteral("Mode chuchotement"),
        (cleanup ? QStringLiteral("[x] ") : QStringLiteral("[ ] "))
            + QStringLiteral("Remettre au propre (euh, ponctuation)"),
        QStringLiteral("Mots à bien écrire…"),
        (pill ? QStringLiteral("[x] ") : QStringLiteral("[ ] ")) + QStringLiteral("Afficher Nimbo à l'écran"),
        QStringLiteral("---"),
        QStringLiteral("Quitter Parlio (Ctrl+Q)"),
    };
}

std::vector<MenuCase> menuCases()
{
    std::vector<MenuCase> cases;

    // Signed out with an update pending and every other field still set: the expected list shows
    // that none of these reach the menu.
    StatusMenuState signedOut = signedInState();
    signedOut.signedIn = false;
    signedOut.pendingVersion = QStringLiteral("2.1");
    cases.push_back({"SignedOutHasFourEntriesWhateverElseHolds", signedOut,
        {QStringLiteral("Connecte-toi à Parlio pour dicter [inactif]"), QStringLiteral("Me connecter…"),
            QStringLiteral("---"), QStringLiteral("Quitter Parlio (Ctrl+Q)")}});

    // Language "fr" checks Français, the unset target checks Désactivée, cleanup "medium" and
    // showPill are on, and whisper mode is off.
    cases.push_back({"SignedInWithDefaults", signedInState(),
        QStringList{QStringLiteral("Maintiens Alt droite, parle, relâche [inactif]"),
            QStringLiteral("1234 mots dictés · environ 17 min gagnées [inactif]"),
            QStringLiteral("Ouvrir Parlio… (Ctrl+O)"), QStringLiteral("Réglages… (Ctrl+,)"),
            QStringLiteral("Prendre des notes de réunion"), QStringLiteral("---")}
            + settingsPart(QStringLiteral("x.."), QStringLiteral("x.."), false, true, true)});

    // The pending version adds the install item and a separator on top, the translate key adds a
    // second hint line, the meeting item changes title, and trusted being false adds the
    // accessibility item.
    StatusMenuState busy = signedInState();
    busy.pendingVersion = QStringLiteral("2.1");
    busy.translateHotkeyLabel = QStringLiteral("Ctrl droite");
    busy.translateTargetName = QStringLiteral("Anglais");
    busy.meetingRecording = true;
    busy.trusted = false;
    cases.push_back({"PendingUpdateTranslateKeyMeetingAndNoAccess", busy,
        QStringList{QStringLiteral("Installer la nouvelle version 2.1…"), QStringLiteral("---"),
            QStringLiteral("Maintiens Alt droite, parle, relâche [inactif]"),
            QStringLiteral("Maintiens Ctrl droite : Nimbo écrit en anglais [inactif]"),
            QStringLiteral("1234 mots dictés · environ 17 min gagnées [inactif]"),
            QStringLiteral("Ouvrir Parlio… (Ctrl+O)"), QStringLiteral("Réglages… (Ctrl+,)"),
            QStringLiteral("Terminer les notes de réunion"),
            QStringLiteral("⚠︎ Autoriser l'accessibilité…"), QStringLiteral("---")}
            + settingsPart(QStringLiteral("x.."), QStringLiteral("x.."), false, true, true)});

    StatusMenuState changed = signedInState();
    // An empty language checks automatic detection, "de" checks the third target, and cleanup
    // "none" turns cleanup off; zero counts are still listed.
    changed.language = QString(QLatin1String(""));
    changed.translateTo = QStringLiteral("de");
    changed.whisperMode = true;
    changed.cleanupLevel = QStringLiteral("none");
    changed.showPill = false;
    changed.wordsDictated = 0;
    changed.minutesSaved = 0;
    cases.push_back({"AutomaticLanguageGermanWhisperNoCleanupNoPill", changed,
        QStringList{QStringLiteral("Maintiens Alt droite, parle, relâche [inactif]"),
            QStringLiteral("0 mots dictés · environ 0 min gagnées [inactif]"),
            QStringLiteral("Ouvrir Parlio… (Ctrl+O)"), QStringLiteral("Réglages… (Ctrl+,)"),
            QStringLiteral("Prendre des notes de réunion"), QStringLiteral("---")}
            + settingsPart(QStringLiteral("..x"), QStringLiteral("..x"), true, false, false)});

    // A language absent from the submenu checks none of its entries, and "high" shows that cleanup
    // is on for any level but "none".
    StatusMenuState unknownLanguage = signedInState();
    unknownLanguage.language = QStringLiteral("it");
    unknownLanguage.cleanupLevel = QStringLiteral("high");
    cases.push_back({"UnknownLanguageChecksNothingAndAnyLevelButNoneIsOn", unknownLanguage,
        QStringList{QStringLiteral("Maintiens Alt droite, parle, relâche [inactif]"),
            QStringLiteral("1234 mots dictés · environ 17 min gagnées [inactif]"),
            QStringLiteral("Ouvrir Parlio… (Ctrl+O)"), QStringLiteral("Réglages… (Ctrl+,)"),
            QStringLiteral("Prendre des notes de réunion"), QStringLiteral("---")}
            + settingsPart(QStringLiteral("..."), QStringLiteral("x.."), false, true, true)});
    return cases;
}

class StatusMenuTable : public ::testing::TestWithParam<MenuCase> { };

TEST_P(StatusMenuTable, ListsExactlyTheItemsOfTheState)
{
    QMenu menu;
    buildStatusMenu(menu, GetParam().state, [](MenuAction, const QString &) {});
    // Comparing the joined listings makes a failure print both whole menus.
    EXPECT_EQ(menuListing(menu).join(QLatin1Char('\n')), GetParam().expected.join(QLatin1Char('\n')));
}

INSTANTIATE_TEST_SUITE_P(States, StatusMenuTable, ::testing::ValuesIn(menuCases()),
    [](const auto &info) { return std::string(info.param.label); });

// Building three times must give the first listing, with only two direct submenus (Langue and
// Traduire en) left as children rather than copies from earlier builds.
TEST(StatusMenu, RebuildingReplacesEveryItemAndSubmenu)
{
    QMenu menu;
    buildStatusMenu(menu, signedInState(), [](MenuAction, const QString &) {});
    const QStringList once = menuListing(menu);
    for (int i = 0; i < 2; ++i)
        buildStatusMenu(menu, signedInState(), [](MenuAction, const QString &) {});
    EXPECT_EQ(menuListing(menu), once);
    EXPECT_EQ(menu.findChildren<QMenu *>(Qt::FindDirectChildrenOnly).size(), 2);
}

struct ChoiceCase {
    const char *path;
    MenuAction action;
    QString code;
};

class StatusMenuChoice : public ::testing::TestWithParam<ChoiceCase> { };

TEST_P(StatusMenuChoice, HandsBackTheItemsActionAndCode)
{
    // The pending version and missing trust make the install and accessibility items exist, so
    // every item in the table can be triggered.
    StatusMenuState state = signedInState();
    state.pendingVersion = QStringLiteral("2.1");
    state.trusted = false;
    QMenu menu;
    std::vector<std::pair<MenuAction, QString>> chosen;
    buildStatusMenu(
        menu, state, [&](MenuAction action, const QString &code) { chosen.emplace_back(action, code); });
    // A path names an item by its title without the shortcut suffix, and a slash steps into a
    // submenu, as in "Langue/English".
    QAction *item = menuItem(menu, QString::fromUtf8(GetParam().path));
    ASSERT_NE(item, nullptr);
    item->trigger();
    // One trigger must give exactly one callback, with the item's action and its code, empty for
    // items that carry none.
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen.front().first, GetParam().action);
    EXPECT_EQ(chosen.front().second, GetParam().code);
}

INSTANTIATE_TEST_SUITE_P(Items, StatusMenuChoice,
    ::testing::Values(ChoiceCase{"Installer la nouvelle version 2.1…", MenuAction::installUpdate, {}},
        ChoiceCase{"Ouvrir Parlio…", MenuAction::openHub, {}},
        ChoiceCase{"Réglages…", MenuAction::openSettings, {}},
        ChoiceCase{"Prendre des notes de réunion", MenuAction::toggleMeeting, {}},
        ChoiceCase{"⚠︎ Autoriser l'accessibilité…", MenuAction::openAccessibility, {}},
        ChoiceCase{"Langue/English", MenuAction::setLanguage, QStringLiteral("en")},
        ChoiceCase{"Langue/Détection automatique", MenuAction::setLanguage, QString()},
        ChoiceCase{"Traduire en/Allemand", MenuAction::setTranslation, QStringLiteral("de")},
        ChoiceCase{"Mode chuchotement", MenuAction::toggleWhisper, {}},
        ChoiceCase{"Remettre au propre (euh, ponctuation)", MenuAction::toggleCleanup, {}},
        ChoiceCase{"Mots à bien écrire…", MenuAction::editVocabulary, {}},
        ChoiceCase{"Afficher Nimbo à l'écran", MenuAction::togglePill, {}},
        ChoiceCase{"Quitter Parlio", MenuAction::quit, {}}));

struct KeyCase {
    const char *label;
    bool signedIn;
    Qt::Key key;
    MenuAction action;
};

class StatusMenuKeys : public ::testing::TestWithParam<KeyCase> { };

// The open menu has the keyboard and no window of the program is active (the pill never
// takes the focus): the keys shown beside its items still act, and the menu goes as after a
// click on the item.
TEST_P(StatusMenuKeys, TheKeysShownActWhileTheMenuIsOpen)
{
    StatusMenuState state = signedInState();
    state.signedIn = GetParam().signedIn;
    QMenu menu;
    std::vector<MenuAction> chosen;
    // The callback counts actions, so a shortcut kept from the first build would show up as a
    // second action.
    buildStatusMenu(menu, state, [&](MenuAction action, const QString &) { chosen.push_back(action); });
    // Built again, as before each opening: the keys act once.
    buildStatusMenu(menu, state, [&](MenuAction action, const QString &) { chosen.push_back(action); });
    menu.popup(QPoint(40, 40));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    ASSERT_EQ(QApplication::activeWindow(), nullptr);

    // A key the menu does not show does nothing.
    QTest::keyClick(&menu, Qt::Key_W, Qt::ControlModifier);
    EXPECT_TRUE(chosen.empty());
    EXPECT_TRUE(menu.isVisible());

    // Ctrl plus the key shown beside the item, e.g. Ctrl+Comma for "Réglages…".
    QTest::keyClick(&menu, GetParam().key, Qt::ControlModifier);
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen.front(), GetParam().action);
    EXPECT_FALSE(menu.isVisible());
}

// Signed out, Ctrl+Q still quits, because the quit item is the one shortcut item that the
// signed-out menu keeps.
INSTANTIATE_TEST_SUITE_P(Keys, StatusMenuKeys,
    ::testing::Values(KeyCase{"quit", true, Qt::Key_Q, MenuAction::quit},
        KeyCase{"open", true, Qt::Key_O, MenuAction::openHub},
        KeyCase{"settings", true, Qt::Key_Comma, MenuAction::openSettings},
        KeyCase{"quit signed out", false, Qt::Key_Q, MenuAction::quit}));

} // namespace
