// The keyboard stays in the page it acted on: a key that deletes a row hands it to the same
// button of the row in its place (the row before after the last, the page's first control
// when none is left), and a key that opens a page hands it to that page's first control, each
// with its ring; the same click leaves no ring anywhere.
#include "hub/hub_nav.h"
#include "meeting/meeting_store.h"
#include "store/prefs.h"
#include "store/snippet.h"
#include "store/store.h"

#include "hub_by_tab.h"
#include "support/views/item_search.h"

#include <QQuickItem>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace {

using hub::HubNav;
using hub::HubTab;
using hub_keyboard::HubByTab;
using hub_keyboard::tabStopName;

// The text of the dictation or the trigger of the snippet whose row holds `item`, if any.
QString rowOf(const QQuickItem *item)
{
    for (const QQuickItem *p = item; p; p = p->parentItem()) {
        if (auto *row = p->property("rowState").value<QObject *>())
            return row->property("text").toString();
        const QVariant quoted = p->property("quoted");
        if (quoted.isValid())
            return quoted.toString();
    }
    return {};
}

// A stop by its name and, for a row's, the row's text: "deleteButton@Acheter du pain.".
QString stopOf(const QQuickItem *item)
{
    const QString row = rowOf(item);
    return row.isEmpty() ? tabStopName(item) : tabStopName(item) + u'@' + row;
}

// The shown stop of that description under `root`.
QQuickItem *stopNamed(QQuickItem *root, const QString &description)
{
    if (!root || !test_support::isShown(root))
        return nullptr;
    if (root->activeFocusOnTab() && stopOf(root) == description)
        return root;
    for (QQuickItem *child : root->childItems()) {
        if (QQuickItem *found = stopNamed(child, description))
            return found;
    }
    return nullptr;
}

void removeTheNote()
{
    for (const Dictation &d : Store::shared().items()) {
        if (d.isNote()) {
            Store::shared().remove(d.id);
            return;
        }
    }
}

struct KeyboardAfter {
    const char *what;
    std::function<void(HubByTab &)> arrive;
    // The stop acted on, and the key that acts (or, for Qt::Key_unknown, a click).
    const char *actOn;
    Qt::Key key;
    // The stop that holds the keyboard after, with its ring; empty: no ring anywhere.
    const char *then;
    // A text field clicked into first, or none.
    const char *typedInFirst = nullptr;
};

void PrintTo(const KeyboardAfter &c, std::ostream *os)
{
    *os << c.what;
}

class FocusStaysInThePage : public HubByTab, public ::testing::WithParamInterface<KeyboardAfter> {
protected:
    bool tabToStop(const QString &description)
    {
        return views.tabUntil([&] { return stopOf(focused()) == description; });
    }

    int ringsShown()
    {
        return int(
            test_support::allShownNamed(views.window().contentItem(), QStringLiteral("focusRing")).size());
    }
};

TEST_P(FocusStaysInThePage, AfterAKeyRemovesARowOrOpensAPage)
{
    const KeyboardAfter &c = GetParam();
    c.arrive(*this);
    // Tall enough for every control acted on to be in sight without scrolling.
    QQuickItem *view = load({1100, 1000});
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(views.activate());
    const QString actOn = QString::fromUtf8(c.actOn);
    if (c.typedInFirst) {
        QQuickItem *field = stopNamed(view, QString::fromUtf8(c.typedInFirst));
        ASSERT_NE(field, nullptr) << c.typedInFirst;
        views.click(field);
        views.type(QStringLiteral("tous"));
        ASSERT_EQ(focused(), field);
    }

    if (c.key == Qt::Key_unknown) {
        QQuickItem *target = stopNamed(view, actOn);
        ASSERT_NE(target, nullptr) << c.actOn;
        views.click(target);
    } else {
        ASSERT_TRUE(tabToStop(actOn)) << c.actOn;
        views.keyClick(c.key);
    }
    views.settle();
    // What the key or the click did.
    EXPECT_EQ(stopNamed(view, actOn), nullptr) << c.actOn << " is still there";

    const QString then = QString::fromUtf8(c.then);
    if (then.isEmpty()) {
        EXPECT_EQ(ringsShown(), 0);
        EXPECT_FALSE(focused() && focused()->activeFocusOnTab()) << stopOf(focused()).toStdString();
    } else {
        EXPECT_EQ(stopOf(focused()).toStdString(), then.toStdString());
        EXPECT_TRUE(ringAround(focused()));
    }
    EXPECT_TRUE(views.warnings().isEmpty()) << views.warningText();
}

std::function<void(HubByTab &)> onTabFirst(HubTab tab, std::function<void()> before = {})
{
    return [tab, before](HubByTab &) {
        if (before)
            before();
        HubNav::shared().setTab(tab);
    };
}

void twoSnippets()
{
    Prefs::setSnippets({Snippet::make(QStringLiteral("sig"), QStringLiteral("Bises, Léa")),
        Snippet::make(QStringLiteral("adr"), QStringLiteral("12 rue des Lilas"))});
}

void secondNote()
{
    Dictation note;
    note.date = Store::shared().now().addSecs(-30);
    note.text = QStringLiteral("Appeler Paul.");
    note.note = true;
    Store::shared().add(note);
}

void openTheMeeting(HubByTab &t)
{
    HubNav::shared().open(t.meetingId);
}

INSTANTIATE_TEST_SUITE_P(Cases, FocusStaysInThePage,
    ::testing::Values(
        KeyboardAfter{"history: a row's trash", onTabFirst(HubTab::History), "deleteButton@Acheter du pain.",
            Qt::Key_Space, "deleteButton@Bonjour Marie, à demain."},
        KeyboardAfter{"history: the last row's trash", onTabFirst(HubTab::History),
            "deleteButton@Bonjour Marie, à demain.", Qt::Key_Return, "deleteButton@Acheter du pain."},
        KeyboardAfter{"history: the only row's trash", onTabFirst(HubTab::History, removeTheNote),
            "deleteButton@Bonjour Marie, à demain.", Qt::Key_Space, "searchInput"},
        KeyboardAfter{"notebook: a note's trash", onTabFirst(HubTab::Notebook, secondNote),
            "deleteButton@Appeler Paul.", Qt::Key_Space, "deleteButton@Acheter du pain."},
        KeyboardAfter{"snippets: a snippet's trash", onTabFirst(HubTab::Snippets, twoSnippets),
            "deleteSnippet@« sig »", Qt::Key_Space, "deleteSnippet@« adr »"},
        KeyboardAfter{"snippets: the last snippet's trash", onTabFirst(HubTab::Snippets, twoSnippets),
            "deleteSnippet@« adr »", Qt::Key_Return, "deleteSnippet@« sig »"},
        KeyboardAfter{"snippets: the only snippet's trash",
            onTabFirst(HubTab::Snippets,
                [] { Prefs::setSnippets({Snippet::make(QStringLiteral("sig"), QStringLiteral("Bises"))}); }),
            "deleteSnippet@« sig »", Qt::Key_Space, "triggerField"},
        KeyboardAfter{"dictionary: the only word",
            onTabFirst(HubTab::Dictionary,
                [] { Prefs::d().setValue(QStringLiteral("vocabulary"), QStringLiteral("Nimbo")); }),
            "chip/Nimbo", Qt::Key_Space, "wordInput"},
        KeyboardAfter{
            "home: the week's link", onTabFirst(HubTab::Home), "weekHeading/link", Qt::Key_Return, "back"},
        KeyboardAfter{"report: the back link",
            [](HubByTab &) { HubNav::shared().setReport(hub::ReportPeriod::Week); }, "back", Qt::Key_Return,
            "weekHeading/link"},
        KeyboardAfter{
            "meetings: a card", onTabFirst(HubTab::Meetings), "meetingCard", Qt::Key_Return, "backLink"},
        KeyboardAfter{"meeting: the back link", openTheMeeting, "backLink", Qt::Key_Space, "startButton"},
        KeyboardAfter{
            "meeting: its delete button", openTheMeeting, "deleteButton", Qt::Key_Return, "startButton"},
        // The pointer: nothing shows where the keyboard is.
        KeyboardAfter{"history: a row's trash clicked", onTabFirst(HubTab::History),
            "deleteButton@Acheter du pain.", Qt::Key_unknown, ""},
        KeyboardAfter{"snippets: the only snippet's trash clicked",
            onTabFirst(HubTab::Snippets,
                [] { Prefs::setSnippets({Snippet::make(QStringLiteral("sig"), QStringLiteral("Bises"))}); }),
            "deleteSnippet@« sig »", Qt::Key_unknown, ""},
        KeyboardAfter{"home: the week's link clicked", onTabFirst(HubTab::Home), "weekHeading/link",
            Qt::Key_unknown, ""},
        KeyboardAfter{
            "meetings: a card clicked", onTabFirst(HubTab::Meetings), "meetingCard", Qt::Key_unknown, ""},
        KeyboardAfter{"meeting: the back link clicked after a search", openTheMeeting, "backLink",
            Qt::Key_unknown, "", "searchInput"}));

// With the keyboard on a button of the page, a click on a sidebar row opens its page without
// a ring: the click, not a key, left the page.
TEST_F(HubByTab, FocusStaysInThePageButNotAfterASidebarClick)
{
    HubNav::shared().setTab(HubTab::History);
    QQuickItem *view = load({1100, 1000});
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(views.activate());
    ASSERT_TRUE(tabTo(QStringLiteral("deleteButton")));
    ASSERT_TRUE(ringAround(focused()));

    views.click(test_support::named(view, QStringLiteral("sidebarRow-home")));
    views.settle();
    QQuickItem *page = hub_keyboard::hubPage(view);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->objectName(), QStringLiteral("homePage"));
    EXPECT_TRUE(
        test_support::allShownNamed(views.window().contentItem(), QStringLiteral("focusRing")).isEmpty());
    EXPECT_FALSE(focused() && focused()->activeFocusOnTab()) << stopOf(focused()).toStdString();
}

// The keyboard on a button of the page, then a click on what takes no focus (the week chart, a
// meeting card, the report's back link): what the click opens shows no ring, as after any click.
struct ClickAfterKeys {
    const char *what;
    std::function<void(HubByTab &)> arrive;
    // The stop Shift+Tab puts the keyboard on, then the item clicked, which the page opened
    // replaces.
    const char *keyedOnto;
    const char *clicked;
};

void PrintTo(const ClickAfterKeys &c, std::ostream *os)
{
    *os << c.what;
}

class ClickAfterKeysShowsNoRing : public HubByTab, public ::testing::WithParamInterface<ClickAfterKeys> {
protected:
    bool backTabToStop(const QString &description)
    {
        for (int step = 0; step < 80; ++step) {
            views.keyClick(Qt::Key_Backtab, Qt::ShiftModifier);
            if (stopOf(focused()) == description)
                return true;
        }
        return false;
    }
};

TEST_P(ClickAfterKeysShowsNoRing, OnThePageTheClickOpens)
{
    const ClickAfterKeys &c = GetParam();
    c.arrive(*this);
    QQuickItem *view = load({1100, 1000});
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(views.activate());
    ASSERT_TRUE(backTabToStop(QString::fromUtf8(c.keyedOnto))) << c.keyedOnto;
    ASSERT_TRUE(ringAround(focused()));

    QQuickItem *clicked = test_support::named(view, QString::fromUtf8(c.clicked));
    ASSERT_NE(clicked, nullptr) << c.clicked;
    const QQuickItem *pageBefore = hub_keyboard::hubPage(view);
    views.click(clicked);
    views.settle();
    ASSERT_NE(hub_keyboard::hubPage(view), pageBefore) << "the click opened nothing";

    EXPECT_TRUE(
        test_support::allShownNamed(views.window().contentItem(), QStringLiteral("focusRing")).isEmpty());
    EXPECT_FALSE(focused() && focused()->activeFocusOnTab()) << stopOf(focused()).toStdString();
    EXPECT_TRUE(views.warnings().isEmpty()) << views.warningText();
}

INSTANTIATE_TEST_SUITE_P(Cases, ClickAfterKeysShowsNoRing,
    ::testing::Values(ClickAfterKeys{"home: the report link, then the week chart", onTabFirst(HubTab::Home),
                          "weekHeading/link", "weekChart"},
        ClickAfterKeys{"meetings: « Prendre des notes », then a meeting card", onTabFirst(HubTab::Meetings),
            "startButton", "meetingCard"},
        ClickAfterKeys{"report: the week option, then the back link",
            [](HubByTab &) { HubNav::shared().setReport(hub::ReportPeriod::Week); }, "periods/Semaine",
            "back"}));

// A click beside the button the keyboard is on lets go of it as any click does; the next Tab
// goes on from the click, to the link beside it, whose Return opens its page with the
// keyboard on that page's first control.
TEST_F(HubByTab, AKeyAfterAClickBesideStillOpensWithTheKeyboard)
{
    HubNav::shared().setTab(HubTab::Home);
    QQuickItem *view = load({1100, 1000});
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(views.activate());
    ASSERT_TRUE(tabTo(QStringLiteral("weekHeading/link")));
    views.click(test_support::named(view, QStringLiteral("weekHeading")));
    views.settle();
    EXPECT_TRUE(
        test_support::allShownNamed(views.window().contentItem(), QStringLiteral("focusRing")).isEmpty());

    views.keyClick(Qt::Key_Tab);
    ASSERT_EQ(tabStopName(focused()), QStringLiteral("weekHeading/link"));
    views.keyClick(Qt::Key_Return);
    views.settle();
    QQuickItem *page = hub_keyboard::hubPage(view);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->objectName(), QStringLiteral("reportPage"));
    EXPECT_EQ(tabStopName(focused()), QStringLiteral("back"));
    EXPECT_TRUE(ringAround(focused()));
}

// The keyboard on a control anywhere in the window (a sidebar row, a picker's option), then a
// click on another control or on what takes no focus: the click's choice is made, no ring is
// left where the keyboard was, and the next Tab (or Shift+Tab) goes on from the click: the
// control after (or before) the one clicked, or the first control of the page the click
// opened in place of what it pressed.
struct RingLetGo {
    const char *what;
    std::function<void(HubByTab &)> arrive;
    const char *keyedOnto;
    // The stop or the named item clicked.
    const char *clicked;
    std::function<bool(QQuickItem *view)> chosen;
    Qt::Key next;
    const char *then;
};

void PrintTo(const RingLetGo &c, std::ostream *os)
{
    *os << c.what;
}

class ClickLetsGoOfTheRing : public HubByTab, public ::testing::WithParamInterface<RingLetGo> { };

bool pageIs(QQuickItem *view, const char *name)
{
    const QQuickItem *page = hub_keyboard::hubPage(view);
    return page && page->objectName() == QLatin1String(name);
}

TEST_P(ClickLetsGoOfTheRing, WhereverTheKeyboardWas)
{
    const RingLetGo &c = GetParam();
    c.arrive(*this);
    QQuickItem *view = load({1100, 1000});
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(views.activate());
    ASSERT_TRUE(tabTo(QString::fromUtf8(c.keyedOnto))) << c.keyedOnto;
    ASSERT_TRUE(ringAround(focused()));

    const QString clickedName = QString::fromUtf8(c.clicked);
    QQuickItem *clicked = stopNamed(view, clickedName);
    if (!clicked)
        clicked = test_support::named(view, clickedName);
    ASSERT_NE(clicked, nullptr) << c.clicked;
    views.click(clicked);
    views.settle();
    EXPECT_TRUE(c.chosen(view)) << "the click chose nothing";
    EXPECT_TRUE(
        test_support::allShownNamed(views.window().contentItem(), QStringLiteral("focusRing")).isEmpty());
    EXPECT_FALSE(focused() && focused()->activeFocusOnTab()) << stopOf(focused()).toStdString();

    views.keyClick(c.next, c.next == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
    views.settle();
    EXPECT_EQ(stopOf(focused()).toStdString(), c.then);
    EXPECT_TRUE(ringAround(focused()));
    EXPECT_TRUE(views.warnings().isEmpty()) << views.warningText();
}

INSTANTIATE_TEST_SUITE_P(Cases, ClickLetsGoOfTheRing,
    ::testing::Values(RingLetGo{"sidebar: « Historique » keyed, « Carnet » clicked", onTabFirst(HubTab::Home),
                          "sidebarRow-history", "sidebarRow-notebook",
                          [](QQuickItem *view) { return pageIs(view, "notebookPage"); }, Qt::Key_Tab,
                          "sidebarRow-meetings"},
        RingLetGo{"sidebar: « Historique » keyed, « Carnet » clicked, then Shift+Tab",
            onTabFirst(HubTab::Home), "sidebarRow-history", "sidebarRow-notebook",
            [](QQuickItem *view) { return pageIs(view, "notebookPage"); }, Qt::Key_Backtab,
            "sidebarRow-history"},
        RingLetGo{"sidebar: « Historique » keyed, the week chart clicked", onTabFirst(HubTab::Home),
            "sidebarRow-history", "weekChart", [](QQuickItem *view) { return pageIs(view, "reportPage"); },
            Qt::Key_Tab, "back"},
        RingLetGo{"report: « Semaine » keyed, « Mois » clicked",
            [](HubByTab &) { HubNav::shared().setReport(hub::ReportPeriod::Week); }, "periods/Semaine",
            "periods/Mois",
            [](QQuickItem *) { return HubNav::shared().report() == hub::ReportPeriod::Month; }, Qt::Key_Tab,
            "periods/Année"},
        RingLetGo{"report: « Jour » keyed, « Mois » clicked, then Shift+Tab",
            [](HubByTab &) { HubNav::shared().setReport(hub::ReportPeriod::Week); }, "periods/Jour",
            "periods/Mois",
            [](QQuickItem *) { return HubNav::shared().report() == hub::ReportPeriod::Month; },
            Qt::Key_Backtab, "periods/Semaine"},
        RingLetGo{"home: a copy button keyed, the sidebar's « Accueil » row clicked",
            onTabFirst(HubTab::Home), "copyButton", "sidebarRow-home",
            [](QQuickItem *view) { return pageIs(view, "homePage"); }, Qt::Key_Tab, "sidebarRow-history"}));

} // namespace
