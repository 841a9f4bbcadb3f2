// The settings page and its rows loaded offscreen: every section opens without a QML
// warning, the bar switches sections, and the general section draws the page's state.
#include "page_view.h"
#include "settings_fixture.h"

#include "settings/settings_page_state.h"

#include "look/palette.h"
#include "look/theme.h"
#include "platform/xdg_autostart.h"
#include "store/defaults.h"
#include "store/prefs.h"

#include <QFileInfo>
#include <QQuickWindow>
#include <QSignalSpy>

using test_support::named;
using test_support::showsText;

namespace {

// Each instance loads the page on one section name from the list below. The fixture's loadPage
// passes that name as the page's initial property.
class EachSection : public PageView, public ::testing::WithParamInterface<const char *> { };

TEST_P(EachSection, OpensOnItWithoutWarnings)
{
    const QString section = QString::fromLatin1(GetParam());
    QQuickItem *page = loadPage(section);
    ASSERT_TRUE(page);
    ASSERT_TRUE(stateOf(page));
    EXPECT_EQ(stateOf(page)->section(), section);
    // Pills are found by the object name "pill_" followed by the section, so each section in the
    // list needs a pill of that name in the bar.
    QQuickItem *pill = named(page, QStringLiteral("pill_") + section);
    ASSERT_TRUE(pill);
    // The pill of the section the page opened on must report itself selected, which shows that the
    // bar and the state agree.
    EXPECT_TRUE(pill->property("selected").toBool());
    QQuickItem *holder = named(page, QStringLiteral("sectionHolder"));
    ASSERT_TRUE(holder);
    // The holder's item property is the loaded section content. A null item means that section's
    // view did not load, even if no warning was logged.
    EXPECT_TRUE(holder->property("item").value<QQuickItem *>()) << "no section content";
    // The loader gathers every QML warning met while loading. The test fails and prints their text
    // if there is any.
    EXPECT_TRUE(views.warnings().isEmpty()) << views.warningText();
}

// The eight names are given in the order the section bar lists them, which the state tests check.
INSTANTIATE_TEST_SUITE_P(Sections, EachSection,
    ::testing::Values(
        "general", "account", "dictation", "shortcuts", "meetings", "permissions", "updates", "about"));

TEST_F(PageView, ShowsTheGeneralRowsAndTheAccountPane)
{
    // The general section must show its appearance, menu tour and meetings rows before the bar is
    // used.
    QQuickItem *page = loadPage(QStringLiteral("general"));
    ASSERT_TRUE(page);
    EXPECT_TRUE(showsText(page, QStringLiteral("Apparence")));
    EXPECT_TRUE(showsText(page, QStringLiteral("Visite des menus")));
    EXPECT_TRUE(showsText(page, QStringLiteral("Réunions")));

    // One click on the account pill must switch the section and play the tick once. The settle
    // call lets the holder swap its content before the text checks.
    views.click(named(page, QStringLiteral("pill_account")));
    views.settle();

    EXPECT_EQ(stateOf(page)->section(), QStringLiteral("account"));
    EXPECT_TRUE(showsText(page, QStringLiteral("Pas connecté")));
    // Apparence no longer showing proves that the general content was replaced, not left under the
    // account pane.
    EXPECT_FALSE(showsText(page, QStringLiteral("Apparence")));
    EXPECT_EQ(settings_test::plays(QStringLiteral("tick")), 1);
}

TEST_F(PageView, ItsButtonsLeadWhereItsLinksSay)
{
    // Each link appends its own name to calls, so the order in which a button fires the links can
    // be compared.
    QStringList calls;
    hub::GeneralLinks recorded;
    recorded.restartTutorial = [&calls] { calls << QStringLiteral("tutorial"); };
    recorded.closeSettingsWindow = [&calls] { calls << QStringLiteral("close"); };
    recorded.showHubWindow = [&calls] { calls << QStringLiteral("hub"); };
    // startTour takes a number that the test ignores. Only its place in the call order matters.
    recorded.startTour = [&calls](double) { calls << QStringLiteral("tour"); };
    // The links must be set before loadPage, since the page receives them as a property at load
    // time.
    links.setLinks(std::move(recorded));
    QQuickItem *page = loadPage(QStringLiteral("general"));
    ASSERT_TRUE(page);

    views.click(named(page, QStringLiteral("tutorialButton")));
    // The tutorial button fires three links in order: restart the tutorial, close the settings
    // window, then show the hub.
    EXPECT_EQ(
        calls, (QStringList{QStringLiteral("tutorial"), QStringLiteral("close"), QStringLiteral("hub")}));
    calls.clear();
    views.click(named(page, QStringLiteral("tourButton")));
    // The tour button closes the settings and shows the hub before it starts the tour, so the tour
    // comes last.
    EXPECT_EQ(calls, (QStringList{QStringLiteral("close"), QStringLiteral("hub"), QStringLiteral("tour")}));

    // Nobody is signed in: the account pane's "Ouvrir Parlio" asks for the main window.
    calls.clear();
    views.click(named(page, QStringLiteral("pill_account")));
    views.settle();
    views.click(named(page, QStringLiteral("openParlioButton")));
    // With no account, only the hub link fires. The pane's button neither closes the settings nor
    // starts anything else.
    EXPECT_EQ(calls, QStringList{QStringLiteral("hub")});
    EXPECT_TRUE(views.warnings().isEmpty()) << views.warningText();
}

TEST_F(PageView, ThePillsStartRightUnderTheWindowsOwnTitleBar)
{
    // The desktop draws a real title bar above the page: no room is kept for one inside it.
    QQuickItem *page = loadPage(QStringLiteral("general"));
    ASSERT_TRUE(page);
    QQuickItem *bar = named(page, QStringLiteral("sectionBar"));
    ASSERT_TRUE(bar);
    // The bar's top corner, mapped into page coordinates, may sit at most 12 units below the
    // page's top edge.
    EXPECT_LE(bar->mapToItem(page, QPointF(0, 0)).y(), 12);
}

TEST_F(PageView, AskedForLessThanItsMinimumSize)
{
    // The page is loaded with no width or height, so its implicit size alone shows its minimum of
    // 860 x 620.
    QQuickItem *page = load("SettingsPage {}", {{QStringLiteral("links"), QVariant::fromValue(&links)}});
    ASSERT_TRUE(page);
    EXPECT_EQ(page->implicitWidth(), 860);
    EXPECT_EQ(page->implicitHeight(), 620);
}

TEST_F(PageView, AFirstLaunchShowsAutoThePillOnAndNoReset)
{
    QQuickItem *page = loadPage(QStringLiteral("general"));
    ASSERT_TRUE(page);
    // On an empty store the picker reads auto, the pill toggle is on, and neither the reset button
    // nor the launch note is shown.
    EXPECT_EQ(named(page, QStringLiteral("appearancePicker"))->property("selection").toString(),
        QStringLiteral("auto"));
    EXPECT_TRUE(named(page, QStringLiteral("pillToggle"))->property("isOn").toBool());
    EXPECT_FALSE(named(page, QStringLiteral("pillReset"))->isVisible());
    EXPECT_FALSE(named(page, QStringLiteral("launchNote"))->isVisible());
}

TEST_F(PageView, ClickingThePillToggleStoresTheSetting)
{
    QQuickItem *page = loadPage(QStringLiteral("general"));
    ASSERT_TRUE(page);
    // One click flips the toggle from its default of on to off. It writes false under showPill in
    // the current settings at once.
    views.click(named(page, QStringLiteral("pillToggle")));
    EXPECT_EQ(Prefs::d().value(QStringLiteral("showPill")), QVariant(false));
    EXPECT_FALSE(named(page, QStringLiteral("pillToggle"))->property("isOn").toBool());
}

TEST_F(PageView, AStoredPlaceShowsTheResetButtonUntilPressed)
{
    // Two numbers stored under pillPosition mark the pill as moved, and a moved pill is what makes
    // the reset button visible.
    Prefs::d().setValue(QStringLiteral("pillPosition"), QVariantList{20.0, 30.0});
    QQuickItem *page = loadPage(QStringLiteral("general"));
    ASSERT_TRUE(page);
    QQuickItem *reset = named(page, QStringLiteral("pillReset"));
    ASSERT_TRUE(reset->isVisible());
    // The same click removes the stored key and hides the button.
    views.click(reset);
    EXPECT_FALSE(reset->isVisible());
    EXPECT_FALSE(Prefs::d().contains(QStringLiteral("pillPosition")));
}

TEST_F(PageView, AwaitedApprovalShowsTheNoteWithTheToggleOff)
{
    // The fake login item reports that approval is pending before the page is made.
    settings_test::loginItem().current = platform::LoginItem::Status::requiresApproval;
    QQuickItem *page = loadPage(QStringLiteral("general"));
    ASSERT_TRUE(page);
    // A refresh reads the login item's status again, so that the note and the toggle reflect the
    // pending approval.
    stateOf(page)->refresh();
    QQuickItem *note = named(page, QStringLiteral("launchNote"));
    EXPECT_TRUE(note->isVisible());
    EXPECT_TRUE(
        showsText(note, QStringLiteral("Le système attend ton accord pour ouvrir Parlio au démarrage.")));
    EXPECT_FALSE(named(page, QStringLiteral("launchToggle"))->property("isOn").toBool());

    // Its button says what it opens: the autostart folder, not the settings window of Parlio.
    EXPECT_TRUE(showsText(note, QStringLiteral("Ouvrir le dossier de démarrage")));
    EXPECT_FALSE(showsText(page, QStringLiteral("Ouvrir les Réglages")));
    views.click(named(note, QStringLiteral("noteButton")));
    // The fake opener records each URL it is asked for. Exactly one must be opened: the folder
    // that holds the autostart file, as a local file URL.
    ASSERT_EQ(settings_test::urlOpener().opened.size(), 1);
    EXPECT_EQ(settings_test::urlOpener().opened.first(),
        QUrl::fromLocalFile(QFileInfo(platform::XdgAutostart::filePath()).absolutePath()));
}

TEST_F(PageView, ThePickerFollowsAThemeChangeMadeElsewhere)
{
    QQuickItem *page = loadPage(QStringLiteral("general"));
    ASSERT_TRUE(page);
    // The theme is switched from outside the page, and the picker's selection must follow it.
    look::Theme::setMode(look::Theme::Mode::Night);
    EXPECT_EQ(named(page, QStringLiteral("appearancePicker"))->property("selection").toString(),
        QStringLiteral("night"));
}

TEST_F(PageView, APermissionRowTurnsToAllowedWhenGranted)
{
    QQuickItem *row
        = load("SettingsPermissionRow { width: 600; title: \"Micro\"; detail: \"Pour t'entendre\" }");
    ASSERT_TRUE(row);
    // The spy counts the row's fix signal, which the allow button must emit once per click.
    QSignalSpy fixes(row, SIGNAL(fix()));
    QQuickItem *allow = named(row, QStringLiteral("allowButton"));
    EXPECT_TRUE(allow->isVisible());
    EXPECT_FALSE(named(row, QStringLiteral("grantedMark"))->isVisible());
    views.click(allow);
    EXPECT_EQ(fixes.count(), 1);

    // Setting granted to true alone must swap the allow button for the granted mark.
    row->setProperty("granted", true);
    EXPECT_FALSE(allow->isVisible());
    EXPECT_TRUE(named(row, QStringLiteral("grantedMark"))->isVisible());
}

TEST_F(PageView, OnlyAGoodRowHasAGreenDetail)
{
    QQuickItem *row
        = load("Column { width: 600\n"
               "SettingsRow { objectName: \"good\"; width: 600; title: \"A\"; detail: \"ok\"; good: true }\n"
               "SettingsRow { objectName: \"plain\"; width: 600; title: \"B\"; detail: \"ok\" } }");
    ASSERT_TRUE(row);
    // Finds the rowDetail text inside the row of the given object name and returns its colour.
    const auto detailColor = [&](const char *name) {
        return named(named(row, QString::fromLatin1(name)), QStringLiteral("rowDetail"))
            ->property("color")
            .value<QColor>();
    };
    // The good row's detail takes the matcha colour and the plain row's detail takes the soft one.
    // Both are resolved with the same false argument.
    EXPECT_EQ(detailColor("good"), look::UI::matcha().resolve(false));
    EXPECT_EQ(detailColor("plain"), look::UI::soft().resolve(false));
}

TEST_F(PageView, RefreshesEachTimeItsWindowIsShown)
{
    QQuickItem *page = loadPage(QStringLiteral("permissions"));
    ASSERT_TRUE(page);
    // The page's own window is hidden and then shown, to check that showing it runs a refresh.
    QQuickWindow *window = page->window();
    ASSERT_TRUE(window);
    window->hide();
    // The trust answer changes while the window is hidden. The state keeps the old false value
    // until the window is shown again.
    settings_test::sources().trust = true;
    EXPECT_FALSE(stateOf(page)->trusted());

    window->show();

    EXPECT_TRUE(stateOf(page)->trusted());
}

} // namespace
