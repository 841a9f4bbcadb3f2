// The sidebar cards loaded offscreen: the update card against an update manager double, the
// today card against the history store, the notice of unwritten data and the quit row in the
// whole sidebar.
#include "hub/hub_nav.h"
#include "hub/types/quit_offer.h"
#include "hub/types/update_status.h"
#include "look/theme.h"
#include "platform/folders.h"
#include "store/defaults.h"
#include "store/dictation.h"
#include "store/prefs.h"
#include "store/save_trouble.h"
#include "store/store.h"

#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStringList>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <ostream>
#include <tuple>

#include <sys/stat.h>

#include "support/markup_check.h"
#include "support/printers.h"
#include "support/temp_home.h"
#include "support/views/drawn_size.h"
#include "support/views/item_search.h"
#include "support/views/view_loader.h"

namespace {

// What the update card reads of the update manager.
class UpdaterDouble : public hub::UpdateStatus {
    Q_OBJECT
public:
    QString pendingVersionText() const override { return pendingVersion; }
    bool pendingMandatory() const override { return mandatory; }
    QStringList popupHighlights() const override { return highlights; }
    bool canCheckForUpdates() const override { return false; }
    QDateTime lastCheckValue() const override { return {}; }
    bool automaticallyChecks() const override { return false; }
    void setAutomaticallyChecks(bool) override { }
    QString checkNote() const override { return {}; }
    void showPendingUpdate() override { ++installs; }
    void checkForUpdates() override { }

    void changed() { Q_EMIT pendingChanged(); }

    QString pendingVersion;
    bool mandatory = false;
    QStringList highlights;
    int installs = 0;
};

using test_support::named;
using test_support::shownTexts;

class SidebarCards : public ::testing::Test {
protected:
    // A card at the sidebar's width, its height its own.
    QQuickItem *load(const char *type, const QVariantMap &properties)
    {
        QQuickItem *item = views.loadQml(QByteArray("import Parlio.Hub\n") + type + " { width: 194 }\n",
            properties, {194, 700}, test_support::ViewLoader::Sizing::Own);
        EXPECT_NE(item, nullptr) << views.warningText();
        return item;
    }

    // The whole sidebar at a hub window's height.
    QQuickItem *loadSidebar(const QVariantMap &properties)
    {
        QQuickItem *item = views.loadQml("import Parlio.Hub\nSidebar { width: 214; height: 760 }\n",
            properties, {214, 760}, test_support::ViewLoader::Sizing::Own);
        EXPECT_NE(item, nullptr) << views.warningText();
        return item;
    }

    // The whole sidebar at the hub window's smallest height, with the update and "Quitter Parlio".
    QQuickItem *loadShortest(UpdaterDouble &updater, hub::QuitOffer &offer)
    {
        return views.loadQml("import Parlio.Hub\nSidebar { width: 214; height: 680 }\n",
            {{QStringLiteral("store"), QVariant::fromValue(&Store::shared())}, {QStringLiteral("tab"), 0},
                {QStringLiteral("updater"), QVariant::fromValue<QObject *>(&updater)},
                {QStringLiteral("quitOffer"), QVariant::fromValue(&offer)}},
            {214, 680}, test_support::ViewLoader::Sizing::Own);
    }

    // The smallest sidebar with everything its foot can hold: the notice of unwritten data, an
    // update of three long key points and "Quitter Parlio".
    QQuickItem *loadShortestWithAFullFoot()
    {
        crowdedUpdater.pendingVersion = QStringLiteral("2.4.0");
        crowdedUpdater.highlights = longKeyPoints();
        crowdedOffer.setShown(true);
        store::SaveTrouble::shared().failed(QStringLiteral("/media/plein/Parlio/history.json"));
        return loadShortest(crowdedUpdater, crowdedOffer);
    }
    UpdaterDouble crowdedUpdater;
    hub::QuitOffer crowdedOffer;

    static QRectF sceneBox(const QQuickItem *item)
    {
        return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    }

    // Three key points long enough to wrap over two lines or more in the card.
    static QStringList longKeyPoints()
    {
        return {QStringLiteral("Les noms lus à l'écran sont ceux des fenêtres ouvertes, plus ceux des menus"),
            QStringLiteral("Le formulaire des snippets se remplit au clavier comme à la souris"),
            QStringLiteral("Chaque page du hub se parcourt avec Tab et un anneau montre où l'on est")};
    }

    // The tabs of the rows, in order.
    const QStringList rowTabs{QStringLiteral("home"), QStringLiteral("history"), QStringLiteral("notebook"),
        QStringLiteral("meetings"), QStringLiteral("command"), QStringLiteral("snippets"),
        QStringLiteral("style"), QStringLiteral("dictionary")};

    test_support::ViewLoader views;
};

TEST_F(SidebarCards, UpdateCardAbsentWithoutAPendingVersion)
{
    UpdaterDouble updater;
    QQuickItem *card
        = load("UpdateCard", {{QStringLiteral("updater"), QVariant::fromValue<QObject *>(&updater)}});
    ASSERT_NE(card, nullptr);
    EXPECT_FALSE(card->isVisible());
    EXPECT_EQ(card->implicitHeight(), 0);

    updater.pendingVersion = QStringLiteral("2.4.0");
    updater.changed();
    EXPECT_TRUE(card->isVisible());
    EXPECT_GT(card->implicitHeight(), 0);

    QQuickItem *none
        = load("UpdateCard", {{QStringLiteral("updater"), QVariant::fromValue<QObject *>(nullptr)}});
    ASSERT_NE(none, nullptr);
    EXPECT_FALSE(none->isVisible());
}

TEST_F(SidebarCards, UpdateCardShowsTheVersionKindAndThreeKeyPoints)
{
    UpdaterDouble updater;
    updater.pendingVersion = QStringLiteral("2.4.0");
    updater.mandatory = true;
    updater.highlights = {QStringLiteral("Un"), QStringLiteral("Deux"), QStringLiteral("Trois"),
        QStringLiteral("Quatre"), QStringLiteral("Cinq")};
    QQuickItem *card
        = load("UpdateCard", {{QStringLiteral("updater"), QVariant::fromValue<QObject *>(&updater)}});
    ASSERT_NE(card, nullptr);

    const QStringList texts = shownTexts(card);
    EXPECT_TRUE(texts.contains(QStringLiteral("Parlio 2.4.0")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Obligatoire pour dicter")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Trois")));
    EXPECT_FALSE(texts.contains(QStringLiteral("Quatre")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Installer · 30 s")));

    updater.mandatory = false;
    updater.highlights.clear();
    updater.changed();
    const QStringList plain = shownTexts(card);
    EXPECT_TRUE(plain.contains(QStringLiteral("Nouveautés prêtes")));
    EXPECT_FALSE(plain.contains(QStringLiteral("Un")));
}

// The version and key points come from the release feed: shown as written.
TEST_F(SidebarCards, UpdateCardShowsTheFeedsTextsAsWritten)
{
    UpdaterDouble updater;
    updater.pendingVersion = QStringLiteral("<b>2.4</b>");
    updater.highlights = {QStringLiteral("<b>Un</b>"), QStringLiteral("<img src=\"x.png\">")};
    QQuickItem *card
        = load("UpdateCard", {{QStringLiteral("updater"), QVariant::fromValue<QObject *>(&updater)}});
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(test_support::markupReaders(card, QStringLiteral("<b>")), QStringList());
    EXPECT_EQ(test_support::markupReaders(card, QStringLiteral("<img")), QStringList());
}

// The sidebar's texts whose size falls between two whole pixels are drawn at that size, not
// rounded to the next: the rows' titles and "Quitter Parlio", the update card's title, the
// today card's goal lines.
TEST_F(SidebarCards, HalfSizesAreDrawnAtTheirSize)
{
    UpdaterDouble updater;
    updater.pendingVersion = QStringLiteral("2.4.0");
    hub::QuitOffer offer;
    offer.setShown(true);
    QQuickItem *sidebar = loadShortest(updater, offer);
    ASSERT_NE(sidebar, nullptr) << views.warningText();
    QQuickItem *today = named(sidebar, QStringLiteral("todayCard"));
    ASSERT_NE(today, nullptr);
    const struct {
        const char *what;
        QQuickItem *text;
        double pixels;
    } cases[] = {{"the home row", test_support::textItem(sidebar, QStringLiteral("Accueil")), 13.5},
        {"the dictionary row", test_support::textItem(sidebar, QStringLiteral("Dictionnaire")), 13.5},
        {"the quit row", test_support::textItem(sidebar, QStringLiteral("Quitter Parlio")), 13.5},
        {"the update's title", test_support::textItem(sidebar, QStringLiteral("Parlio 2.4.0")), 12.5},
        {"the goal reached", named(today, QStringLiteral("goalReached")), 12.5},
        {"the words' label", test_support::textItem(today, QStringLiteral("mots dictés aujourd'hui")), 11.5},
        {"the goal", named(today, QStringLiteral("todayGoal")), 10.5}};
    for (const auto &c : cases) {
        ASSERT_NE(c.text, nullptr) << c.what;
        EXPECT_NEAR(test_support::drawnPixelSize(c.text), c.pixels, 0.01) << c.what;
    }
}

TEST_F(SidebarCards, TodayCardShowsTheCountUntilTheGoalIsReached)
{
    Dictation d;
    d.date = Store::shared().now();
    d.text = QStringLiteral("mot ").repeated(999).trimmed();
    d.seconds = 3;
    Store::shared().add(d);
    QQuickItem *card = load("TodayCard", {{QStringLiteral("store"), QVariant::fromValue(&Store::shared())}});
    ASSERT_NE(card, nullptr);
    QQuickItem *bar = named(card, QStringLiteral("todayBar"));
    ASSERT_NE(bar, nullptr);

    EXPECT_TRUE(named(card, QStringLiteral("todayWords"))->isVisible());
    EXPECT_FALSE(named(card, QStringLiteral("goalReached"))->isVisible());
    EXPECT_NEAR(bar->property("value").toDouble(), 0.999, 1e-9);

    d = Dictation();
    d.date = Store::shared().now();
    d.text = QStringLiteral("encore");
    Store::shared().add(d);
    EXPECT_TRUE(named(card, QStringLiteral("goalReached"))->isVisible());
    EXPECT_FALSE(named(card, QStringLiteral("todayWords"))->isVisible());
    EXPECT_DOUBLE_EQ(bar->property("value").toDouble(), 1.0);
    // Signed out: the avatar shows the symbol, not a letter.
    EXPECT_TRUE(named(card, QStringLiteral("avatarSymbol"))->isVisible());
}

// The sidebar shows what the store could not write, from the shared instance the store tells,
// until the user puts it away; it does not come back for another file that fails.
TEST_F(SidebarCards, TheSidebarShowsTheUnwrittenDataNoticeUntilDismissed)
{
    QQuickItem *sidebar = loadSidebar(
        {{QStringLiteral("store"), QVariant::fromValue(&Store::shared())}, {QStringLiteral("tab"), 0}});
    ASSERT_NE(sidebar, nullptr);
    QQuickItem *notice = named(sidebar, QStringLiteral("saveNotice"));
    ASSERT_NE(notice, nullptr);
    EXPECT_FALSE(notice->isVisible());

    store::SaveTrouble::shared().failed(QStringLiteral("/media/plein/Parlio/history.json"));
    ASSERT_TRUE(notice->isVisible());
    EXPECT_TRUE(shownTexts(sidebar).join(u'\n').contains(QStringLiteral("« /media/plein/Parlio »")))
        << shownTexts(sidebar).join(u'\n').toStdString();

    views.click(named(sidebar, QStringLiteral("saveNoticeDismiss")));
    EXPECT_FALSE(notice->isVisible());
    store::SaveTrouble::shared().failed(QStringLiteral("/media/plein/Parlio/stats.json"));
    EXPECT_FALSE(notice->isVisible());
}

// A settings folder refused for the run (here a link to a folder other users write in) is said
// in the sidebar as soon as the settings are read, with the reason the log gives and the link
// named with the folder it leads to, until the user puts it away.
TEST_F(SidebarCards, RefusedSettingsFolderIsSaidInTheSidebarWithItsReason)
{
    const QString place = qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/Parlio");
    const QString shared = test_support::tempHome() + QStringLiteral("/partage");
    ASSERT_TRUE(QDir().mkpath(shared));
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 0777), 0);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(place).path()));
    ASSERT_TRUE(QFile::link(shared, place));
    QQuickItem *sidebar = loadSidebar(
        {{QStringLiteral("store"), QVariant::fromValue(&Store::shared())}, {QStringLiteral("tab"), 0}});
    ASSERT_NE(sidebar, nullptr);
    QQuickItem *notice = named(sidebar, QStringLiteral("saveNotice"));
    ASSERT_NE(notice, nullptr);

    Prefs::d().setValue(QStringLiteral("displayName"), QStringLiteral("Camille"));
    ASSERT_TRUE(notice->isVisible());
    const QString shown = shownTexts(sidebar).join(u'\n');
    EXPECT_TRUE(shown.contains(QStringLiteral("Réglages non conservés : le dossier des réglages « ") + place
        + QStringLiteral(" → ") + shared
        + QStringLiteral(" » est refusé (ouvert en écriture aux autres utilisateurs)")))
        << shown.toStdString();
    EXPECT_FALSE(QFileInfo::exists(shared + QStringLiteral("/settings.json")));

    views.click(named(sidebar, QStringLiteral("saveNoticeDismiss")));
    EXPECT_FALSE(notice->isVisible());
}

// "Quitter Parlio" shows at the sidebar's foot only while the application offers it (no tray
// icon can be seen), and a click on it asks to quit.
TEST_F(SidebarCards, TheQuitRowShowsOnlyWhileOfferedAndAsksToQuit)
{
    const QVariantMap base{
        {QStringLiteral("store"), QVariant::fromValue(&Store::shared())}, {QStringLiteral("tab"), 0}};
    QQuickItem *without = loadSidebar(base);
    ASSERT_NE(without, nullptr);
    ASSERT_NE(named(without, QStringLiteral("sidebarQuit")), nullptr);
    EXPECT_FALSE(named(without, QStringLiteral("sidebarQuit"))->isVisible());

    hub::QuitOffer offer;
    int asked = 0;
    QObject::connect(&offer, &hub::QuitOffer::quitRequested, [&] { ++asked; });
    QVariantMap properties = base;
    properties.insert(QStringLiteral("quitOffer"), QVariant::fromValue(&offer));
    QQuickItem *sidebar = loadSidebar(properties);
    ASSERT_NE(sidebar, nullptr);
    QQuickItem *row = named(sidebar, QStringLiteral("sidebarQuit"));
    EXPECT_FALSE(row->isVisible());
    EXPECT_FALSE(shownTexts(sidebar).contains(QStringLiteral("Quitter Parlio")));

    offer.setShown(true);
    ASSERT_TRUE(row->isVisible());
    EXPECT_TRUE(shownTexts(sidebar).contains(QStringLiteral("Quitter Parlio")));
    views.click(row);
    EXPECT_EQ(asked, 1);

    offer.setShown(false);
    EXPECT_FALSE(row->isVisible());
}

// At the hub's smallest height, with an update of three long key points, the notice of unwritten
// data and "Quitter Parlio" all at the foot, the rows keep to their own area, which ends above the
// first card: a row shows whole there or is cut by that area's edge, never covered by a card, and
// the area scrolls down to the last row, "Dictionnaire".
TEST_F(SidebarCards, AtTheSmallestHeightEveryRowShowsWholeAboveTheCards)
{
    QQuickItem *sidebar = loadShortestWithAFullFoot();
    ASSERT_NE(sidebar, nullptr) << views.warningText();
    views.settle();
    QQuickItem *area = named(sidebar, QStringLiteral("sidebarRows"));
    ASSERT_NE(area, nullptr);
    const QRectF shown = sceneBox(area);
    QQuickItem *notice = named(sidebar, QStringLiteral("saveNoticeCard"));
    ASSERT_NE(notice, nullptr);
    ASSERT_TRUE(notice->isVisible());
    EXPECT_LE(shown.bottom(), sceneBox(notice).top());
    for (const QString &tab : rowTabs) {
        QQuickItem *row = named(sidebar, QStringLiteral("sidebarRow-") + tab);
        ASSERT_NE(row, nullptr) << tab.toStdString();
        if (!shown.contains(sceneBox(row))) {
            EXPECT_TRUE(area->clip()) << tab.toStdString() << " is cut by nothing";
        }
        EXPECT_LE(sceneBox(row).intersected(shown).bottom(), sceneBox(notice).top())
            << tab.toStdString() << " is under a card";
    }

    // The last row is out of sight below, until the rows' area scrolls down to it.
    QQuickItem *last = named(sidebar, QStringLiteral("sidebarRow-dictionary"));
    ASSERT_FALSE(shown.contains(sceneBox(last)));
    ASSERT_TRUE(area->property("interactive").toBool());
    area->setProperty("contentY", area->property("contentHeight").toDouble() - area->height());
    views.settle();
    EXPECT_TRUE(shown.contains(sceneBox(last)));
    EXPECT_EQ(sceneBox(area), shown);
}

// At the hub's smallest height with both cards, the notice and "Quitter Parlio", the foot stays
// whole in the window: every card and every button of the account row, and the way to quit where
// there is no tray. No row shows over a card, and Tab brings a row out of sight into the rows'
// area without moving the foot.
TEST_F(SidebarCards, SidebarFootInSightAtTheSmallestHeightWithBothCards)
{
    QQuickItem *sidebar = loadShortestWithAFullFoot();
    ASSERT_NE(sidebar, nullptr) << views.warningText();
    ASSERT_TRUE(views.activate());
    views.settle();
    const QRectF window(QPointF(0, 0), views.window().size());
    const QStringList cards{
        QStringLiteral("saveNoticeCard"), QStringLiteral("updateCard"), QStringLiteral("todayCard")};
    const QStringList foot = cards
        + QStringList{QStringLiteral("saveNoticeDismiss"), QStringLiteral("installButton"),
            QStringLiteral("avatarButton"), QStringLiteral("soundButton"), QStringLiteral("themeButton"),
            QStringLiteral("settingsButton"), QStringLiteral("sidebarQuit")};
    QHash<QString, QRectF> footBoxes;
    for (const QString &name : foot) {
        QQuickItem *item = named(sidebar, name);
        ASSERT_NE(item, nullptr) << name.toStdString();
        EXPECT_TRUE(test_support::isShown(item)) << name.toStdString();
        EXPECT_TRUE(window.contains(sceneBox(item))) << name.toStdString() << " is cut by the window";
        footBoxes.insert(name, sceneBox(item));
    }

    QQuickItem *area = named(sidebar, QStringLiteral("sidebarRows"));
    ASSERT_NE(area, nullptr);
    const QRectF shown = sceneBox(area);
    const auto checkNoRowOverACard = [&](const char *when) {
        for (const QString &tab : rowTabs) {
            const QRectF row = sceneBox(named(sidebar, QStringLiteral("sidebarRow-") + tab));
            const QRectF seen = area->clip() ? row.intersected(shown) : row;
            for (const QString &card : cards) {
                EXPECT_FALSE(seen.intersects(footBoxes.value(card)))
                    << tab.toStdString() << " over " << card.toStdString() << " " << when;
            }
        }
    };
    checkNoRowOverACard("at first");

    ASSERT_FALSE(shown.contains(sceneBox(named(sidebar, QStringLiteral("sidebarRow-dictionary")))))
        << "every row fits: nothing to bring into sight";
    named(sidebar, QStringLiteral("sidebarRow-home"))->forceActiveFocus(Qt::TabFocusReason);
    for (const QString &tab : rowTabs.mid(1)) {
        views.keyClick(Qt::Key_Tab);
        views.settle();
        QQuickItem *row = named(sidebar, QStringLiteral("sidebarRow-") + tab);
        ASSERT_EQ(views.window().activeFocusItem(), row) << tab.toStdString();
        EXPECT_TRUE(shown.contains(sceneBox(row))) << "Tab left " << tab.toStdString() << " out of sight";
    }
    checkNoRowOverACard("after Tab");
    for (const QString &name : foot)
        EXPECT_EQ(sceneBox(named(sidebar, name)), footBoxes.value(name)) << name.toStdString() << " moved";
}

// What the sidebar's foot holds in one case of the hub's smallest windows.
struct FootCards {
    const char *what;
    // The notice of unwritten data: none, the unwritten files', or that and a settings folder
    // refused, both about a folder of a long name.
    enum class Notice { none, unwritten, unwrittenAndRefused } notice;
    // The update card: none, without key points, with three long ones.
    enum class Update { none, bare, longPoints } update;
    // "Quitter Parlio" (no tray icon).
    bool quit;
};

void PrintTo(const FootCards &c, std::ostream *os)
{
    *os << c.what;
}

const FootCards everyFoot[] = {
    {"the today card alone", FootCards::Notice::none, FootCards::Update::none, false},
    {"quit", FootCards::Notice::none, FootCards::Update::none, true},
    {"the notice", FootCards::Notice::unwrittenAndRefused, FootCards::Update::none, false},
    {"the notice and quit", FootCards::Notice::unwrittenAndRefused, FootCards::Update::none, true},
    {"a bare update and quit", FootCards::Notice::none, FootCards::Update::bare, true},
    {"a long update", FootCards::Notice::none, FootCards::Update::longPoints, false},
    {"a long update and quit", FootCards::Notice::none, FootCards::Update::longPoints, true},
    {"the notice and a long update", FootCards::Notice::unwrittenAndRefused, FootCards::Update::longPoints,
        false},
    {"the short notice, a long update and quit", FootCards::Notice::unwritten, FootCards::Update::longPoints,
        true},
    {"everything", FootCards::Notice::unwrittenAndRefused, FootCards::Update::longPoints, true},
};

// The hub window's smallest sizes: the least the view asks for, and what small screens leave
// it: an 800 x 600 screen, with a title bar above the window, and a 1024 x 600 screen under a
// desktop panel and a title bar.
const QSize smallestHubs[] = {{900, 680}, {800, 600}, {800, 570}, {1024, 540}};

// The whole hub with a foot of given cards.
class HubFoot : public SidebarCards {
protected:
    void SetUp() override
    {
        look::Theme::setFrozen(true);
        Prefs::d().setValue(QStringLiteral("sidebarTourDone"), true);
    }

    // The whole hub at `size`, its foot holding `cards`.
    QQuickItem *loadHub(const FootCards &cards, QSize size)
    {
        const QString folder
            = QStringLiteral("/media/camille/Disque de sauvegarde du bureau/Documents partagés/Parlio");
        if (cards.notice == FootCards::Notice::unwrittenAndRefused) {
            store::SaveTrouble::settingsRefused(
                folder + QStringLiteral("/réglages"), platform::folders::Refusal::OpenToOthers);
        }
        if (cards.notice != FootCards::Notice::none)
            store::SaveTrouble::shared().failed(folder + QStringLiteral("/history.json"));
        if (cards.update != FootCards::Update::none)
            updater.pendingVersion = QStringLiteral("2.4.0");
        if (cards.update == FootCards::Update::longPoints) {
            updater.mandatory = true;
            updater.highlights = {
                longKeyPoints().at(0) + QStringLiteral(", et ceux des onglets du navigateur"),
                longKeyPoints().at(1) + QStringLiteral(", les champs se suivent dans l'ordre où on les lit"),
                longKeyPoints().at(2) + QStringLiteral(", de la barre latérale jusqu'au bas de la page")};
        }
        offer.setShown(cards.quit);
        QQuickItem *hubView = views.loadQml("import Parlio.Hub\nHubView {}\n",
            {{QStringLiteral("store"), QVariant::fromValue(&Store::shared())},
                {QStringLiteral("meetings"), QVariant::fromValue<QObject *>(nullptr)},
                {QStringLiteral("nav"), QVariant::fromValue(&hub::HubNav::shared())},
                {QStringLiteral("tour"), QVariant::fromValue<QObject *>(nullptr)},
                {QStringLiteral("trustPoll"), QVariant::fromValue<QObject *>(nullptr)},
                {QStringLiteral("updater"), QVariant::fromValue<QObject *>(&updater)},
                {QStringLiteral("quitOffer"), QVariant::fromValue(&offer)}},
            size);
        EXPECT_NE(hubView, nullptr) << views.warningText();
        views.settle();
        return hubView;
    }

    // The foot's items that show with `cards`.
    static QStringList footItems(const FootCards &cards)
    {
        QStringList items;
        if (cards.notice != FootCards::Notice::none)
            items << QStringLiteral("saveNoticeCard") << QStringLiteral("saveNotice")
                  << QStringLiteral("saveNoticeDismiss");
        if (cards.update != FootCards::Update::none)
            items << QStringLiteral("updateCard") << QStringLiteral("updateTitle")
                  << QStringLiteral("installButton");
        items << QStringLiteral("todayCard") << QStringLiteral("accountRow") << QStringLiteral("avatarButton")
              << QStringLiteral("soundButton") << QStringLiteral("themeButton")
              << QStringLiteral("settingsButton");
        if (cards.quit)
            items << QStringLiteral("sidebarQuit");
        return items;
    }

    UpdaterDouble updater;
    hub::QuitOffer offer;
};

class SidebarFootInSight : public HubFoot,
                           public ::testing::WithParamInterface<std::tuple<FootCards, QSize>> { };

// At the hub window's smallest sizes, whatever cards the foot holds, the whole foot shows in the
// window: each card, each button of the account row, "Quitter Parlio"; the sidebar never scrolls
// as a whole, and the rows keep at least two rows' room above the foot.
TEST_P(SidebarFootInSight, FootInSightWithEveryCard)
{
    const auto &[cards, size] = GetParam();
    QQuickItem *hubView = loadHub(cards, size);
    ASSERT_NE(hubView, nullptr);
    EXPECT_TRUE(views.warnings().isEmpty()) << views.warningText();
    const QRectF window(QPointF(0, 0), views.window().size());
    for (const QString &name : footItems(cards)) {
        QQuickItem *item = named(hubView, name);
        ASSERT_NE(item, nullptr) << name.toStdString();
        EXPECT_TRUE(test_support::isShown(item)) << name.toStdString();
        EXPECT_TRUE(window.contains(sceneBox(item)))
            << name.toStdString() << " at " << ::testing::PrintToString(sceneBox(item))
            << " is cut by the window";
    }
    for (const QQuickItem *point : test_support::allShownNamed(hubView, QStringLiteral("keyPoint")))
        EXPECT_TRUE(window.contains(sceneBox(point)))
            << "a key point at " << ::testing::PrintToString(sceneBox(point));
    QQuickItem *whole = named(hubView, QStringLiteral("sidebarWhole"));
    ASSERT_NE(whole, nullptr);
    EXPECT_FALSE(whole->property("interactive").toBool()) << "the whole sidebar scrolls";
    EXPECT_EQ(whole->property("contentY").toDouble(), 0);
    QQuickItem *rows = named(hubView, QStringLiteral("sidebarRows"));
    ASSERT_NE(rows, nullptr);
    const QRectF firstCard = sceneBox(named(hubView,
        cards.notice != FootCards::Notice::none       ? QStringLiteral("saveNoticeCard")
            : cards.update != FootCards::Update::none ? QStringLiteral("updateCard")
                                                      : QStringLiteral("todayCard")));
    EXPECT_GE(firstCard.top() - sceneBox(named(hubView, QStringLiteral("sidebarRow-home"))).top(), 2 * 30)
        << "less than two rows' room above the foot";
}

INSTANTIATE_TEST_SUITE_P(Cases, SidebarFootInSight,
    ::testing::Combine(::testing::ValuesIn(everyFoot), ::testing::ValuesIn(smallestHubs)));

// What a short window cuts of the foot's texts shows whole in a tooltip: the notice under the
// pointer or while "Compris" holds the keyboard, a key point under the pointer. A tall window
// shows them whole.
TEST_F(HubFoot, CutFootTextsShowWholeInTheirTooltips)
{
    QQuickItem *hubView = loadHub(everyFoot[std::size(everyFoot) - 1], {900, 1000});
    ASSERT_NE(hubView, nullptr);
    ASSERT_TRUE(views.activate());
    QQuickItem *notice = named(hubView, QStringLiteral("saveNotice"));
    ASSERT_NE(notice, nullptr);
    const auto cut = [&] {
        QStringList texts;
        QList<QQuickItem *> cuttable = test_support::allShownNamed(hubView, QStringLiteral("keyPoint"));
        cuttable.append(notice);
        for (const QQuickItem *text : std::as_const(cuttable)) {
            if (text->property("truncated").toBool())
                texts.append(text->property("text").toString());
        }
        return texts;
    };
    EXPECT_EQ(cut(), QStringList());

    views.window().resize(900, 680);
    hubView->setSize({900, 680});
    views.settle();
    ASSERT_TRUE(notice->property("truncated").toBool()) << "the notice shows whole";
    const QString noticeText = store::SaveTrouble::shared().notice();
    const auto tooltipSays = [this](const QString &text) {
        return QTest::qWaitFor([&] {
            const QList<QQuickItem *> shown = test_support::allShownNamed(
                views.window().contentItem(), QStringLiteral("plainToolTipText"));
            return shown.size() == 1 && shown.first()->property("text").toString() == text;
        });
    };
    const auto noTooltip = [this] {
        return QTest::qWaitFor([&] {
            return test_support::allShownNamed(
                views.window().contentItem(), QStringLiteral("plainToolTipText"))
                .isEmpty();
        });
    };
    QTest::mouseMove(&views.window(), sceneBox(notice).center().toPoint());
    EXPECT_TRUE(tooltipSays(noticeText));
    QTest::mouseMove(&views.window(), QPoint(600, 300));
    EXPECT_TRUE(noTooltip());

    ASSERT_TRUE(views.tabUntil([&] {
        return views.window().activeFocusItem() == named(hubView, QStringLiteral("saveNoticeDismiss"));
    }));
    EXPECT_TRUE(tooltipSays(noticeText));
    views.keyClick(Qt::Key_Tab);
    EXPECT_TRUE(noTooltip());

    // Key points long enough to be cut too.
    for (QString &point : updater.highlights)
        point += QStringLiteral(" ; ") + point;
    updater.changed();
    views.settle();
    QList<QQuickItem *> points = test_support::allShownNamed(hubView, QStringLiteral("keyPoint"));
    ASSERT_EQ(points.size(), 3);
    ASSERT_TRUE(points.first()->property("truncated").toBool()) << "the key point shows whole";
    QTest::mouseMove(&views.window(), sceneBox(points.first()).center().toPoint());
    EXPECT_TRUE(tooltipSays(updater.highlights.first()));
}

// In the short sidebar, whose rows scroll in their own area, the keyboard's ring around the first
// and the last row is drawn whole: its left, right, top and bottom sides all show on screen, as
// in a window tall enough for every row.
TEST_F(SidebarCards, RowRingWhole)
{
    QQuickItem *sidebar = loadShortestWithAFullFoot();
    ASSERT_NE(sidebar, nullptr) << views.warningText();
    ASSERT_TRUE(views.activate());
    QQuickItem *area = named(sidebar, QStringLiteral("sidebarRows"));
    ASSERT_NE(area, nullptr);
    ASSERT_TRUE(area->clip()) << "the rows do not scroll: nothing to cut the ring";

    for (const QString &tab : {rowTabs.first(), rowTabs.last()}) {
        QQuickItem *row = named(sidebar, QStringLiteral("sidebarRow-") + tab);
        ASSERT_NE(row, nullptr);
        ASSERT_TRUE(views.tabUntil([&] { return views.window().activeFocusItem() == row; }))
            << tab.toStdString();
        views.settle();
        QQuickItem *ring = named(row, QStringLiteral("focusRing"));
        ASSERT_NE(ring, nullptr);
        ASSERT_TRUE(test_support::isShown(ring));
        const QColor ringColor
            = ring->property("border").value<QObject *>()->property("color").value<QColor>();
        const QImage shot = views.window().grabWindow();
        ASSERT_FALSE(shot.isNull());
        // The ring's two-pixel stroke lies one to three pixels outside the row: the middle of each
        // side is a pixel wholly inside it, wherever the row stands between two pixels.
        const QRectF box = sceneBox(row);
        const double scale = shot.devicePixelRatio();
        const struct {
            const char *side;
            QPointF point;
        } sides[] = {{"left", {std::floor(box.left()) - 1.5, box.center().y()}},
            {"right", {std::ceil(box.right()) + 1.5, box.center().y()}},
            {"top", {box.center().x(), std::floor(box.top()) - 1.5}},
            {"bottom", {box.center().x(), std::ceil(box.bottom()) + 1.5}}};
        for (const auto &side : sides) {
            const QColor seen = shot.pixelColor(int(side.point.x() * scale), int(side.point.y() * scale));
            const int off = std::max({std::abs(seen.red() - ringColor.red()),
                std::abs(seen.green() - ringColor.green()), std::abs(seen.blue() - ringColor.blue())});
            EXPECT_LE(off, 24) << tab.toStdString() << ": the " << side.side << " side shows "
                               << seen.name().toStdString() << ", not the ring's "
                               << ringColor.name().toStdString();
        }
    }
}

// The wheel over the rows scrolls them in their area; the foot stays where it is.
TEST_F(SidebarCards, TheWheelOverTheRowsScrollsThemAlone)
{
    UpdaterDouble updater;
    updater.pendingVersion = QStringLiteral("2.4.0");
    updater.highlights = longKeyPoints();
    hub::QuitOffer offer;
    offer.setShown(true);
    QQuickItem *sidebar = loadShortest(updater, offer);
    ASSERT_NE(sidebar, nullptr) << views.warningText();
    views.settle();
    QQuickItem *area = named(sidebar, QStringLiteral("sidebarRows"));
    QQuickItem *quit = named(sidebar, QStringLiteral("sidebarQuit"));
    ASSERT_NE(area, nullptr);
    ASSERT_NE(quit, nullptr);
    ASSERT_TRUE(area->property("interactive").toBool());
    const QRectF quitBefore = sceneBox(quit);
    const QRectF last = sceneBox(named(sidebar, QStringLiteral("sidebarRow-dictionary")));

    const QPointF over = sceneBox(area).center();
    for (int notch = 0; notch < 10; ++notch) {
        QWheelEvent wheel(over, views.window().mapToGlobal(over), QPoint(), QPoint(0, -120), Qt::NoButton,
            Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&views.window(), &wheel);
    }
    // The rows glide to their place over a few frames.
    EXPECT_TRUE(QTest::qWaitFor([area] { return area->property("contentY").toDouble() > 0; }));
    EXPECT_TRUE(QTest::qWaitFor([area] { return !area->property("moving").toBool(); }));
    EXPECT_LT(sceneBox(named(sidebar, QStringLiteral("sidebarRow-dictionary"))).top(), last.top());
    EXPECT_EQ(sceneBox(quit), quitBefore);
}

// Tab goes on from the rows to every button of the foot, each in sight in the short sidebar (a
// row within the rows' area, a button of the foot within the window) with its focus ring; Return
// and Space press them as a click does.
TEST_F(SidebarCards, TabReachesEveryButtonOfTheFootInSightAndTheKeysPressThem)
{
    UpdaterDouble updater;
    updater.pendingVersion = QStringLiteral("2.4.0");
    hub::QuitOffer offer;
    offer.setShown(true);
    int quits = 0;
    QObject::connect(&offer, &hub::QuitOffer::quitRequested, [&] { ++quits; });
    store::SaveTrouble::shared().failed(QStringLiteral("/media/plein/Parlio/history.json"));
    QQuickItem *sidebar = views.loadQml("import Parlio.Hub\nSidebar { width: 214; height: 680 }\n",
        {{QStringLiteral("store"), QVariant::fromValue(&Store::shared())}, {QStringLiteral("tab"), 0},
            {QStringLiteral("updater"), QVariant::fromValue<QObject *>(&updater)},
            {QStringLiteral("quitOffer"), QVariant::fromValue(&offer)}},
        {214, 680}, test_support::ViewLoader::Sizing::Own);
    ASSERT_NE(sidebar, nullptr) << views.warningText();
    ASSERT_TRUE(views.activate());
    views.settle();
    QQuickItem *area = named(sidebar, QStringLiteral("sidebarRows"));
    ASSERT_NE(area, nullptr);
    const QRectF rowsShown = sceneBox(area);
    const QRectF window(QPointF(0, 0), views.window().size());

    QStringList reached;
    for (int step = 0; step < 30; ++step) {
        views.keyClick(Qt::Key_Tab);
        views.settle();
        QQuickItem *item = views.window().activeFocusItem();
        if (!item || reached.contains(item->objectName()))
            break;
        reached.append(item->objectName());
        const bool row = item->objectName().startsWith(QStringLiteral("sidebarRow-"));
        EXPECT_TRUE((row ? rowsShown : window).contains(sceneBox(item)))
            << item->objectName().toStdString() << " is out of sight";
        QQuickItem *ring = named(item, QStringLiteral("focusRing"));
        ASSERT_NE(ring, nullptr) << item->objectName().toStdString() << " has no focus ring";
        EXPECT_TRUE(test_support::isShown(ring)) << item->objectName().toStdString();
    }
    const QStringList foot{QStringLiteral("saveNoticeDismiss"), QStringLiteral("installButton"),
        QStringLiteral("avatarButton"), QStringLiteral("soundButton"), QStringLiteral("themeButton"),
        QStringLiteral("settingsButton"), QStringLiteral("sidebarQuit")};
    ASSERT_GE(reached.size(), foot.size());
    EXPECT_EQ(reached.mid(reached.size() - foot.size()), foot);

    QQuickItem *install = named(sidebar, QStringLiteral("installButton"));
    install->forceActiveFocus(Qt::TabFocusReason);
    views.keyClick(Qt::Key_Return);
    EXPECT_EQ(updater.installs, 1);
    named(sidebar, QStringLiteral("sidebarQuit"))->forceActiveFocus(Qt::TabFocusReason);
    views.keyClick(Qt::Key_Space);
    EXPECT_EQ(quits, 1);
    named(sidebar, QStringLiteral("saveNoticeDismiss"))->forceActiveFocus(Qt::TabFocusReason);
    views.keyClick(Qt::Key_Return);
    views.settle();
    EXPECT_FALSE(named(sidebar, QStringLiteral("saveNoticeCard"))->isVisible());
}

} // namespace

#include "sidebar_cards_qml_test.moc"
