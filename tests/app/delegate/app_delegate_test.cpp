// The delegate over the run's services, without its launch: choosing a menu item writes the
// setting it names, the pill's rest follows the pill setting, the busy test and the
// pending-update notice follow the pill's phase, and the vocabulary dialog saves only on
// "Enregistrer".
#include "app/delegate/app_delegate.h"
#include "app/delegate/app_services.h"
#include "app/delegate/status_area.h"
#include "app/delegate/tray_icon.h"
#include "app/delegate/trayless_quit.h"
#include "app/hotkey/hotkey.h"
#include "hub/hub_window.h"
#include "hub/types/quit_offer.h"
#include "settings/settings_rows_pill_notice.h"
#include "store/defaults.h"
#include "store/prefs.h"
#include "update/updater.h"

#include "fakes/fake_key_tap.h"
#include "fakes/manual_timeline.h"
#include "platform/timeline.h"

#include "menu_listing.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

using Kind = OverlayPhase::Kind;

// Builds the status menu as a signed-in user sees it and routes every chosen action to
// delegate.perform, as the tray would.
class DelegateTest : public ::testing::Test {
protected:
    // The full menu for the stored settings, as a signed-in user sees it.
    void buildMenu()
    {
        StatusMenuState state = StatusMenuState::current();
        state.signedIn = true;
        buildStatusMenu(
            menu, state, [this](MenuAction action, const QString &code) { delegate.perform(action, code); });
    }

    // Rebuilds the menu before each choice, so it reflects the settings as they are now. The path
    // separates a submenu from its item with "/".
    void choose(const QString &path)
    {
        buildMenu();
        QAction *item = menuItem(menu, path);
        ASSERT_NE(item, nullptr) << path.toStdString();
        item->trigger();
    }

    // The raw stored value; an absent key gives an invalid QVariant.
    QVariant stored(const char *key) const { return Prefs::d().value(QString::fromLatin1(key)); }

    AppServices services;
    // Declared after services, which it holds a reference to, so services is constructed first and
    // destroyed last.
    AppDelegate delegate{services};
    QMenu menu;
};

struct SettingCase {
    const char *label;
    const char *key;
    // An invalid value leaves the key absent, so the absent default is the one tested.
    QVariant before; // invalid: absent
    const char *path;
    QVariant after;
};

class MenuWritesSetting : public DelegateTest, public ::testing::WithParamInterface<SettingCase> { };

TEST_P(MenuWritesSetting, ChoosingTheItemWritesItsSetting)
{
    const SettingCase &c = GetParam();
    // Only rows with a valid `before` write a value first.
    if (c.before.isValid())
        Prefs::d().setValue(QString::fromLatin1(c.key), c.before);
    choose(QString::fromUtf8(c.path));
    EXPECT_EQ(stored(c.key), c.after);
}

// Choosing automatic language, or turning translation off, stores an empty string rather than
// removing the key. The cleanup item turns "medium" into "none", and any other level, or no level
// at all, also into "none". An absent pill setting counts as shown and an absent whisper setting
// as off.
INSTANTIATE_TEST_SUITE_P(Items, MenuWritesSetting,
    ::testing::Values(SettingCase{"AutomaticLanguageStoresEmpty", "language", {},
                          "Langue/Détection automatique", QString(QLatin1String(""))},
        SettingCase{"English", "language", {}, "Langue/English", QStringLiteral("en")},
        SettingCase{
            "FrenchAfterEnglish", "language", QStringLiteral("en"), "Langue/Français", QStringLiteral("fr")},
        SettingCase{"TranslateToEnglish", "translateTo", {}, "Traduire en/Anglais", QStringLiteral("en")},
        SettingCase{"NoTranslationStoresEmpty", "translateTo", QStringLiteral("de"), "Traduire en/Désactivée",
            QString(QLatin1String(""))},
        SettingCase{"WhisperOnFromAbsent", "whisperMode", {}, "Mode chuchotement", true},
        SettingCase{"WhisperOff", "whisperMode", true, "Mode chuchotement", false},
        SettingCase{"CleanupNoneToMedium", "cleanupLevel", QStringLiteral("none"),
            "Remettre au propre (euh, ponctuation)", QStringLiteral("medium")},
        SettingCase{"CleanupMediumToNone", "cleanupLevel", QStringLiteral("medium"),
            "Remettre au propre (euh, ponctuation)", QStringLiteral("none")},
        SettingCase{"CleanupOtherLevelToNone", "cleanupLevel", QStringLiteral("high"),
            "Remettre au propre (euh, ponctuation)", QStringLiteral("none")},
        SettingCase{"CleanupAbsentToNone", "cleanupLevel", {}, "Remettre au propre (euh, ponctuation)",
            QStringLiteral("none")},
        SettingCase{"PillOffFromAbsent", "showPill", {}, "Afficher Nimbo à l'écran", false},
        SettingCase{"PillOn", "showPill", false, "Afficher Nimbo à l'écran", true}),
    [](const auto &info) { return std::string(info.param.label); });

TEST_F(DelegateTest, TheMenuReadsTheStoredSettings)
{
    Prefs::d().setValue(QStringLiteral("language"), QStringLiteral("en"));
    Prefs::d().setValue(QStringLiteral("translateTo"), QStringLiteral("de"));
    Prefs::d().setValue(QStringLiteral("whisperMode"), true);
    Prefs::d().setValue(QStringLiteral("showPill"), false);
    buildMenu();
    // The listing marks checked items "[x]" and indents submenu items by two spaces.
    const QStringList lines = menuListing(menu);
    EXPECT_TRUE(lines.contains(QStringLiteral("  [x] English")));
    EXPECT_TRUE(lines.contains(QStringLiteral("  [x] Allemand")));
    EXPECT_TRUE(lines.contains(QStringLiteral("[x] Mode chuchotement")));
    EXPECT_TRUE(lines.contains(QStringLiteral("[ ] Afficher Nimbo à l'écran")));
    // The accessibility bus of the tests is off.
    EXPECT_TRUE(lines.contains(QStringLiteral("⚠︎ Autoriser l'accessibilité…")));
}

TEST_F(DelegateTest, SignedOutTheDelegatesOwnMenuHasFourEntries)
{
    // Signed out, fillMenu gives only a status line, the sign-in entry, a separator and quit.
    delegate.fillMenu(menu);
    EXPECT_EQ(menuListing(menu),
        (QStringList{QStringLiteral("Connecte-toi à Parlio pour dicter [inactif]"),
            QStringLiteral("Me connecter…"), QStringLiteral("---"),
            QStringLiteral("Quitter Parlio (Ctrl+Q)")}));
}

TEST_F(DelegateTest, TogglingThePillPutsItIntoItsNewRestAtOnce)
{
    // The first choice hides the pill at once, the second brings it straight back to idle, without
    // waiting for a new phase.
    choose(QStringLiteral("Afficher Nimbo à l'écran"));
    EXPECT_EQ(delegate.overlayModel().phase().kind(), Kind::hidden);
    choose(QStringLiteral("Afficher Nimbo à l'écran"));
    EXPECT_EQ(delegate.overlayModel().phase().kind(), Kind::idle);
}

TEST_F(DelegateTest, BusyWhileThePillShowsAnythingButItsRest)
{
    // Only the two resting phases, idle and hidden, are not busy.
    const std::pair<OverlayPhase, bool> cases[] = {
        {OverlayPhase::idle(), false},
        {OverlayPhase::hidden(), false},
        {OverlayPhase::listening(), true},
        {OverlayPhase::thinking(), true},
        {OverlayPhase::done(), true},
        {OverlayPhase::info(QStringLiteral("x")), true},
        {OverlayPhase::error(QStringLiteral("x")), true},
    };
    for (const auto &[phase, busy] : cases) {
        delegate.overlayModel().setPhase(phase);
        // The phase kind is printed as a number for the row that fails.
        EXPECT_EQ(delegate.isBusy(), busy) << int(phase.kind());
    }
}

TEST_F(DelegateTest, PendingUpdateNoticeOnlyAtRest)
{
    // While the pill is listening, a pending update changes nothing.
    delegate.overlayModel().setPhase(OverlayPhase::listening());
    delegate.pendingUpdate(QStringLiteral("2.1"));
    EXPECT_EQ(delegate.overlayModel().phase().kind(), Kind::listening);

    delegate.overlayModel().setPhase(OverlayPhase::idle());
    // No version means no notice.
    delegate.pendingUpdate(std::nullopt);
    EXPECT_EQ(delegate.overlayModel().phase().kind(), Kind::idle);

    // At rest with the pill shown, the notice tells the user to right-click the pill.
    delegate.pendingUpdate(QStringLiteral("2.1"));
    EXPECT_EQ(delegate.overlayModel().phase(),
        OverlayPhase::info(QStringLiteral("Nouvelle version 2.1 · clic droit sur Nimbo pour l'installer")));
}

// On a timeline the test moves itself: five seconds to the millisecond, which no scheduling
// delay can stretch or shorten.
TEST_F(DelegateTest, PendingUpdateNoticeReturnsToRestAfterFiveSeconds)
{
    // The delegate reaches the timeline through the installed instance, so the test keeps a
    // reference to the instance it gives away.
    auto owned = std::make_unique<fakes::ManualTimeline>();
    fakes::ManualTimeline &time = *owned;
    platform::Timeline::install(std::move(owned));
    // Restores the real timeline when the test ends, even after an early return.
    const auto realTimelineAgain = qScopeGuard([] { platform::Timeline::install(nullptr); });
    // With the pill hidden, the notice points the user to the main window instead, and afterwards
    // returns to hidden.
    Prefs::d().setValue(QStringLiteral("showPill"), false);
    delegate.overlayModel().setPhase(OverlayPhase::hidden());
    delegate.pendingUpdate(QStringLiteral("3.0"));
    EXPECT_EQ(delegate.overlayModel().phase(),
        OverlayPhase::info(QStringLiteral("Nouvelle version 3.0 · ouvre Parlio pour l'installer")));
    // 4999 ms in, the notice is still up. One more millisecond, exactly 5000, brings back the
    // rest.
    time.advance(4999);
    EXPECT_EQ(delegate.overlayModel().phase().kind(), Kind::info);
    time.advance(1);
    EXPECT_EQ(delegate.overlayModel().phase().kind(), Kind::hidden);
}

TEST_F(DelegateTest, PillNoticeRestoresTheRestOnlyWhileAtRest)
{
    delegate.launch();
    // The delegate sets tapRetryArmed in the later part of launch; waiting for it means that part
    // has run.
    ASSERT_TRUE(QTest::qWaitFor([&] { return delegate.tapRetryArmed(); }));
    delegate.overlayModel().setPhase(OverlayPhase::idle());
    Prefs::d().setValue(QStringLiteral("showPill"), false);
    // At rest, a pill notice puts back the rest for the current pill setting, here hidden.
    hub::PillNotice::shared().post();
    EXPECT_EQ(delegate.overlayModel().phase().kind(), Kind::hidden);

    Prefs::d().setValue(QStringLiteral("showPill"), true);
    delegate.overlayModel().setPhase(OverlayPhase::listening());
    // Not at rest: the listening phase is left alone.
    hub::PillNotice::shared().post();
    EXPECT_EQ(delegate.overlayModel().phase().kind(), Kind::listening);
}

// The visible top-level widget named "vocabularyDialog", or null when none is open.
QDialog *openDialog()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QStringLiteral("vocabularyDialog") && widget->isVisible())
            return qobject_cast<QDialog *>(widget);
    }
    return nullptr;
}

// Clicks every push button whose text matches.
void press(QDialog &dialog, const QString &title)
{
    for (QPushButton *button : dialog.findChildren<QPushButton *>()) {
        if (button->text() == title)
            button->click();
    }
}

TEST_F(DelegateTest, VocabularyDialogShowsTheDefaultAndSavesOnlyOnEnregistrer)
{
    choose(QStringLiteral("Mots à bien écrire…"));
    QDialog *dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    auto *field = dialog->findChild<QPlainTextEdit *>(QStringLiteral("vocabularyField"));
    ASSERT_NE(field, nullptr);
    // With no stored vocabulary, the field shows this default.
    EXPECT_EQ(field->toPlainText(), QStringLiteral("Nimbo, Parlio, Lustrin"));
    field->setPlainText(QStringLiteral("Lunafab,  Zoé"));
    // Cancelling leaves the key absent.
    press(*dialog, QStringLiteral("Annuler"));
    EXPECT_FALSE(Prefs::d().contains(QStringLiteral("vocabulary")));

    choose(QStringLiteral("Mots à bien écrire…"));
    dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    // The editor takes line breaks; the setting is one line of words joined by ", ".
    dialog->findChild<QPlainTextEdit *>(QStringLiteral("vocabularyField"))
        ->setPlainText(QStringLiteral("Lunafab,  Zoé\nKubernetes\r\n\n  Jean  Dupont ,\n"));
    press(*dialog, QStringLiteral("Enregistrer"));
    EXPECT_EQ(stored("vocabulary"), QStringLiteral("Lunafab, Zoé, Kubernetes, Jean Dupont"));
}

// The dialog holds the rest of Parlio while it is open, and Return in its field presses
// "Enregistrer", the keys going through the dialog's window as a keyboard's do; Shift+Return
// still breaks the line, which the setting joins with a comma.
TEST_F(DelegateTest, VocabularyDialogIsModalAndReturnSaves)
{
    // One pass of the test: the key that saves, its modifiers, and the setting expected
    // afterwards.
    struct Round {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char *stored;
    };
    // The second round builds on the first: the saved "Lunafab, Zoe" is reopened, and "Kubernetes"
    // is appended on a new line.
    for (const Round &round : {Round{Qt::Key_Return, Qt::NoModifier, "Lunafab, Zoe"},
             Round{Qt::Key_Enter, Qt::KeypadModifier, "Lunafab, Zoe, Kubernetes"}}) {
        choose(QStringLiteral("Mots à bien écrire…"));
        // A guarded pointer, because closing the dialog may delete it.
        QPointer<QDialog> dialog = openDialog();
        ASSERT_FALSE(dialog.isNull());
        // Keys are sent only once the dialog's window is active, so they reach it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
        EXPECT_EQ(dialog->windowModality(), Qt::ApplicationModal);
        EXPECT_EQ(QApplication::activeModalWidget(), dialog.data());
        auto *field = dialog->findChild<QPlainTextEdit *>(QStringLiteral("vocabularyField"));
        ASSERT_NE(field, nullptr);
        field->setFocus();
        QWindow *window = dialog->windowHandle();
        ASSERT_NE(window, nullptr);

        // Ctrl+End puts the cursor after the existing text.
        QTest::keyClick(window, Qt::Key_End, Qt::ControlModifier);
        if (round.key == Qt::Key_Return) {
            // Ctrl+A selects the old text, so typing replaces it.
            QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
            for (const char c : std::string("Lunafab"))
                QTest::keyClick(window, c);
            QTest::keyClick(window, Qt::Key_Return, Qt::ShiftModifier);
            for (const char c : std::string("Zoe"))
                QTest::keyClick(window, c);
            EXPECT_FALSE(dialog.isNull() || dialog->isHidden()) << "Shift+Return breaks the line";
            EXPECT_EQ(
                field->toPlainText().count(u'\n') + field->toPlainText().count(QChar::LineSeparator), 1);
            EXPECT_FALSE(Prefs::d().contains(QStringLiteral("vocabulary")));
        } else {
            QTest::keyClick(window, Qt::Key_Return, Qt::ShiftModifier);
            for (const char c : std::string("Kubernetes"))
                QTest::keyClick(window, c);
            // Tab leaves the field for the buttons, and Shift+Tab comes back, typing nothing.
            QTest::keyClick(window, Qt::Key_Tab);
            EXPECT_NE(QApplication::focusWidget(), field);
            QTest::keyClick(window, Qt::Key_Backtab, Qt::ShiftModifier);
            EXPECT_EQ(QApplication::focusWidget(), field);
            EXPECT_FALSE(field->toPlainText().contains(u'\t'));
        }
        // Plain Return, or keypad Enter, closes the dialog and saves.
        QTest::keyClick(window, round.key, round.modifiers);
        EXPECT_TRUE(dialog.isNull() || dialog->isHidden());
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_EQ(stored("vocabulary"), QString::fromUtf8(round.stored));
        // Runs pending deferred deletions, so a dialog scheduled for deletion is gone before the
        // next round.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Ctrl+Q quits from the vocabulary dialog as from the other windows, even with the cursor in
// its text field; the dialog's own keys do not.
TEST_F(DelegateTest, CtrlQInTheVocabularyDialogAsksToQuit)
{
    int asked = 0;
    // Counts quit requests from the shared quit offer.
    QObject::connect(&services.quitOffer(), &hub::QuitOffer::quitRequested, [&] { ++asked; });
    choose(QStringLiteral("Mots à bien écrire…"));
    QDialog *dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
    auto *field = dialog->findChild<QPlainTextEdit *>(QStringLiteral("vocabularyField"));
    ASSERT_NE(field, nullptr);
    field->setFocus();
    // A plain Q types a letter and Ctrl+A selects; neither asks to quit.
    QTest::keyClick(field, Qt::Key_Q);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(asked, 0);
    QTest::keyClick(field, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(asked, 1);
    dialog->close();
}

TEST_F(DelegateTest, LaunchShowsTheMainWindowAndHandsTheUpdateManagerItsHooks)
{
    {
        AppDelegate launched(services);
        // Before launch the pill is hidden.
        EXPECT_EQ(launched.overlayModel().phase().kind(), Kind::hidden);
        launched.launch();
        // The tray icon comes first; the rest follows on the next turn of the event loop.
        ASSERT_NE(launched.tray(), nullptr);
        EXPECT_EQ(launched.tray()->icon().toolTip(), QStringLiteral("Parlio"));
        // The menu is full before anything opens it.
        QPointer<QAction> quit = menuItem(launched.tray()->menu(), QStringLiteral("Quitter Parlio"));
        ASSERT_FALSE(quit.isNull());
        // Right after launch the hub window does not exist yet.
        EXPECT_EQ(services.hub().window(), nullptr);
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return services.hub().window() && services.hub().window()->isVisible(); }));
        EXPECT_TRUE(launched.tapRetryArmed());
        // A setting's change rebuilds the tray's menu without anything opening it.
        Prefs::d().setValue(QStringLiteral("language"), QStringLiteral("en"));
        // The setting change deletes the old action, and the rebuilt menu has a fresh quit item.
        EXPECT_TRUE(QTest::qWaitFor([&] { return quit.isNull(); }));
        EXPECT_NE(menuItem(launched.tray()->menu(), QStringLiteral("Quitter Parlio")), nullptr);
        EXPECT_EQ(launched.overlayModel().phase().kind(), Kind::idle);

        // The updater's busy test follows the pill's phase through the hook launch installs.
        EXPECT_FALSE(Updater::shared().isBusy());
        launched.overlayModel().setPhase(OverlayPhase::thinking());
        EXPECT_TRUE(Updater::shared().isBusy());
        launched.overlayModel().setPhase(OverlayPhase::idle());
        // The pending-update hook is set and shows the notice on the pill.
        ASSERT_TRUE(bool(Updater::shared().onPending));
        Updater::shared().onPending(QStringLiteral("4.2"));
        EXPECT_EQ(launched.overlayModel().phase().text(),
            QStringLiteral("Nouvelle version 4.2 · clic droit sur Nimbo pour l'installer"));
    }
    // Gone with the delegate: nothing calls into a deleted object.
    EXPECT_FALSE(Updater::shared().isBusy());
    EXPECT_FALSE(bool(Updater::shared().onPending));
}

// On a desktop that shows no tray icon the hub offers "Quitter Parlio" until one appears, and
// closing the main window puts a word on the pill, once, on how to come back and quit.
TEST_F(DelegateTest, WithoutATrayIconTheHubOffersQuitAndTheFirstCloseSaysParlioStillRuns)
{
    bool iconShown = false;
    // The status area reads iconShown each time it checks, so the test can make an icon appear
    // later.
    StatusArea::install(std::make_unique<StatusArea>([&] { return iconShown; }));
    AppDelegate launched(services);
    launched.launch();
    // With no icon, the quit offer is shown at launch.
    EXPECT_TRUE(services.quitOffer().shown());
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return services.hub().window() && services.hub().window()->isVisible(); }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return launched.overlayModel().phase().kind() == Kind::idle; }));

    services.hub().window()->close();
    // The first close of the main window puts the still-running notice on the pill.
    EXPECT_EQ(launched.overlayModel().phase(), OverlayPhase::info(TraylessQuit::stillRunningNotice()));

    launched.overlayModel().setPhase(OverlayPhase::idle());
    services.hub().show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return services.hub().window() != nullptr; }));
    services.hub().window()->close();
    // A second close leaves the pill idle.
    EXPECT_EQ(launched.overlayModel().phase().kind(), Kind::idle) << "said once";

    iconShown = true;
    // recheck sees the icon, and the quit offer is withdrawn.
    StatusArea::shared().recheck();
    EXPECT_FALSE(services.quitOffer().shown());
}

// The key listener does not depend on the accessibility bus (off in these tests): one that
// could not start at launch is tried again on its own.
TEST_F(DelegateTest, AKeyListenerThatCouldNotStartIsTriedAgainWithoutTheAccessibilityBus)
{
    auto owned = std::make_unique<fakes::FakeKeyTap>();
    // The Hotkey takes ownership of the tap; the raw pointer is kept to watch and steer it.
    fakes::FakeKeyTap *tap = owned.get();
    tap->canStart = false;
    Hotkey::install(std::make_unique<Hotkey>(std::move(owned)));
    {
        AppDelegate launched(services);
        launched.launch();
        ASSERT_TRUE(QTest::qWaitFor([&] { return launched.tapRetryArmed(); }));
        EXPECT_FALSE(tap->started);
        // Attempts so far, printed if no retry ever starts the tap.
        const int tries = tap->startCalls;
        // Once starting is allowed, a retry must start the tap within 5 s.
        tap->canStart = true;
        EXPECT_TRUE(QTest::qWaitFor([&] { return tap->started; }, 5000)) << tries << " tries";
    }
    // Removes the installed Hotkey after the delegate using it is gone.
    Hotkey::install(nullptr);
}

} // namespace
