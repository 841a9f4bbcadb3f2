// The hub view loaded offscreen with the real pages of the other modules: one page per tab,
// the report in place of the home page, the trust page and its way out, the sidebar.
#include "account/views/trust_poll.h"
#include "hub/hub_nav.h"
#include "hub/hub_view_model.h"
#include "look/local.h"
#include "look/theme.h"
#include "meeting/meeting_controller.h"
#include "meeting/meeting_store.h"
#include "onboarding/dictionary_scene_state.h"
#include "onboarding/snippet_scene_state.h"
#include "pages/sidebar_tour.h"
#include "platform/accessibility_bus.h"
#include "platform/clock.h"
#include "store/defaults.h"
#include "store/hotkey_def.h"
#include "store/prefs.h"
#include "store/store.h"

#include "fakes/fake_accessibility_bus.h"
#include "support/views/item_search.h"
#include "support/views/view_loader.h"

#include <QQmlContext>
#include <QQuickItem>
#include <QRectF>
#include <QTest>
#include <gtest/gtest.h>

using hub::HubNav;
using hub::HubTab;
using hub::ReportPeriod;
using test_support::named;

namespace {

class HubViewQml : public ::testing::Test {
protected:
    QQuickItem *load(
        QSize size = {1100, 760}, tour::SidebarTour *tour = nullptr, MeetingStore *meetings = nullptr)
    {
        QQuickItem *item = views.load(QStringLiteral("HubView"),
            {{QStringLiteral("store"), QVariant::fromValue(&Store::shared())},
                {QStringLiteral("meetings"), QVariant::fromValue<QObject *>(meetings)},
                {QStringLiteral("nav"), QVariant::fromValue(&HubNav::shared())},
                {QStringLiteral("tour"), QVariant::fromValue(tour)},
                {QStringLiteral("trustPoll"), QVariant::fromValue(&poll)}},
            size);
        EXPECT_NE(item, nullptr) << views.warningText();
        return item;
    }

    // The object name of the page the view shows now.
    static QString pageName(QQuickItem *view)
    {
        auto *page = view->property("page").value<QQuickItem *>();
        return page ? page->objectName() : QString();
    }

    static void click(QQuickItem *view, HubTab tab)
    {
        QQuickItem *row = named(view, QStringLiteral("sidebarRow-") + hub::rawValue(tab));
        ASSERT_NE(row, nullptr);
        QMetaObject::invokeMethod(row, "action");
    }

    // Ticks every 2 s once the view listens; the test also ticks it itself.
    TrustPoll poll;
    test_support::ViewLoader views{{QStringLiteral("Parlio.Hub")}};
};

// A two-hour meeting holds thousands of lines: the detail builds the rows the hub's scroll
// area shows, and the ones further down as the area scrolls to them.
TEST_F(HubViewQml, AMeetingsTranscriptBuildsOnlyTheRowsInView)
{
    Meeting m;
    m.status = QStringLiteral("done");
    m.title = QStringLiteral("Deux heures");
    for (int i = 0; i < 2400; ++i)
        m.lines.append({i * 3.0, i % 2 ? QStringLiteral("Participants") : QStringLiteral("Toi"),
            QStringLiteral("Ligne numéro %1 de la transcription.").arg(i)});
    MeetingStore meetings(QList<Meeting>{m});
    HubNav::shared().open(m.id);
    QQuickItem *view = load({1100, 760}, nullptr, &meetings);
    ASSERT_NE(view, nullptr);
    views.settle();
    const auto rows = [&] { return test_support::allNamed(view, QStringLiteral("lineRow")).size(); };
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return test_support::showsText(view, QStringLiteral("Ligne numéro 0 de la transcription."));
    }));
    EXPECT_GT(rows(), 5);
    EXPECT_LT(rows(), 100);
    EXPECT_TRUE(test_support::showsText(view, QStringLiteral("2400 lignes")));

    QQuickItem *scroll = named(view, QStringLiteral("pageScroll"));
    ASSERT_NE(scroll, nullptr);
    QObject *flickable = scroll->property("contentItem").value<QObject *>();
    ASSERT_NE(flickable, nullptr);
    // The space below the search holds every row: the page is far taller than the window.
    const double height = flickable->property("contentHeight").toDouble();
    EXPECT_GT(height, 2400 * 20);
    flickable->setProperty("contentY", height - 760);
    views.settle();
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return test_support::showsText(view, QStringLiteral("Ligne numéro 2399 de la transcription."));
    }));
    EXPECT_LT(rows(), 100);
    EXPECT_FALSE(test_support::showsText(view, QStringLiteral("Ligne numéro 0 de la transcription.")));
}

// A hundred meetings make a hundred cards: the list builds those the hub's scroll area shows,
// and the last ones once the area has scrolled down to them; a click on one still opens it.
TEST_F(HubViewQml, TheMeetingsListBuildsOnlyTheCardsInView)
{
    QList<Meeting> list;
    for (int i = 0; i < 100; ++i) {
        Meeting m;
        m.status = QStringLiteral("done");
        m.title = QStringLiteral("Réunion numéro %1").arg(i);
        m.summary = {QStringLiteral("Un point.")};
        list.append(m);
    }
    MeetingStore meetings(list);
    HubNav::shared().setTab(HubTab::Meetings);
    QQuickItem *view = load({1100, 760}, nullptr, &meetings);
    ASSERT_NE(view, nullptr);
    views.settle();
    const auto cards = [&] { return test_support::allNamed(view, QStringLiteral("meetingCard")); };
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return test_support::showsText(view, QStringLiteral("Réunion numéro 0")); }));
    EXPECT_GT(cards().size(), 3);
    EXPECT_LT(cards().size(), 20);

    QQuickItem *scroll = named(view, QStringLiteral("pageScroll"));
    ASSERT_NE(scroll, nullptr);
    QObject *flickable = scroll->property("contentItem").value<QObject *>();
    ASSERT_NE(flickable, nullptr);
    const double height = flickable->property("contentHeight").toDouble();
    EXPECT_GT(height, 100 * 60);
    flickable->setProperty("contentY", height - 760);
    views.settle();
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return test_support::showsText(view, QStringLiteral("Réunion numéro 99")); }));
    EXPECT_LT(cards().size(), 20);
    EXPECT_FALSE(test_support::showsText(view, QStringLiteral("Réunion numéro 0")));

    QQuickItem *last = nullptr;
    for (QQuickItem *card : cards()) {
        if (card->property("title").toString() == QStringLiteral("Réunion numéro 99"))
            last = card;
    }
    ASSERT_NE(last, nullptr);
    views.click(last);
    EXPECT_EQ(HubNav::shared().meeting(), list.last().id);
    EXPECT_EQ(HubNav::shared().tab(), HubTab::Meetings);
}

TEST_F(HubViewQml, EachTabShowsItsPage)
{
    QQuickItem *view = load();
    ASSERT_NE(view, nullptr);
    const std::pair<HubTab, const char *> pages[]
        = {{HubTab::Home, "homePage"}, {HubTab::History, "historyPage"}, {HubTab::Notebook, "notebookPage"},
            {HubTab::Meetings, "meetingsPage"}, {HubTab::Command, "commandPage"},
            {HubTab::Snippets, "snippetsPage"}, {HubTab::Style, "stylePage"},
            {HubTab::Dictionary, "dictionaryPage"}};
    for (const auto &[tab, name] : pages) {
        click(view, tab);
        EXPECT_EQ(HubNav::shared().tab(), tab);
        EXPECT_EQ(pageName(view), QString::fromUtf8(name)) << hub::rawValue(tab).toStdString();
    }
    EXPECT_TRUE(views.warnings().isEmpty()) << views.warningText();
}

// A page's film at the hub's smallest size, at every moment its voice bar shows: the bar stays
// inside the film's mock window and off the guide beside it, its words inside the bar.
struct FilmCase {
    const char *name;
    HubTab tab;
    double duration;
    QVariant (*frameAt)(double t);
};

class FilmAtTheSmallestHub : public HubViewQml, public ::testing::WithParamInterface<FilmCase> { };

std::string describe(const QRectF &rect)
{
    return QStringLiteral("%1,%2 %3x%4")
        .arg(rect.x())
        .arg(rect.y())
        .arg(rect.width())
        .arg(rect.height())
        .toStdString();
}

QRectF sceneRect(const QQuickItem *item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

TEST_P(FilmAtTheSmallestHub, KeepsItsVoiceBarInsideTheStage)
{
    const FilmCase &c = GetParam();
    look::Theme::setFrozen(true);
    // A long key name makes the widest key cap.
    Prefs::setHotkeys(
        {HotkeyDef{QStringLiteral("combo"), 49, 0x40000 | 0x80000 | 0x20000, QStringLiteral("⌃⌥⇧ Espace")}});
    HubNav::shared().setTab(c.tab);
    QQuickItem *view = load({900, 680});
    ASSERT_NE(view, nullptr);
    QQuickItem *page = view->property("page").value<QQuickItem *>();
    ASSERT_NE(page, nullptr);
    QQuickItem *stage = named(page, QStringLiteral("stage"));
    QQuickItem *guide = named(page, QStringLiteral("guide"));
    QQuickItem *bar = named(page, QStringLiteral("voiceBar"));
    QQuickItem *words = named(bar, QStringLiteral("words"));
    auto *state = page->findChild<look::Local *>(QStringLiteral("state"));
    ASSERT_TRUE(stage && guide && bar && words && state);

    int shown = 0;
    for (double t = 0; t < c.duration; t += 0.1) {
        state->setValue(c.frameAt(t));
        ASSERT_TRUE(views.settle());
        if (bar->opacity() <= 0)
            continue;
        ++shown;
        const QRectF barRect = sceneRect(bar);
        const QRectF stageRect = sceneRect(stage);
        EXPECT_GE(barRect.left(), stageRect.left()) << "t = " << t;
        EXPECT_LE(barRect.right(), stageRect.right()) << "t = " << t;
        EXPECT_FALSE(barRect.intersects(sceneRect(guide))) << "t = " << t;
        const QRectF wordsRect = sceneRect(words);
        EXPECT_TRUE(wordsRect.left() >= barRect.left() && wordsRect.right() <= barRect.right())
            << "t = " << t << ": words " << describe(wordsRect) << " in bar " << describe(barRect);
    }
    EXPECT_GT(shown, 10);
    EXPECT_TRUE(views.warnings().isEmpty()) << views.warningText();
}

INSTANTIATE_TEST_SUITE_P(Films, FilmAtTheSmallestHub,
    ::testing::Values(FilmCase{"Dictionary", HubTab::Dictionary, DictionarySceneState::duration,
                          [](double t) { return QVariant::fromValue(DictionarySceneState::at(t)); }},
        FilmCase{"Snippets", HubTab::Snippets, SnippetSceneState::duration(),
            [](double t) { return QVariant::fromValue(SnippetSceneState::at(t)); }}));

// A long history in a short window: each row button Tab reaches, down to the last row's and
// back round to the first, is scrolled into the part of the page in sight.
TEST_F(HubViewQml, TheHistoryButtonTabReachesIsScrolledIntoSight)
{
    look::Theme::setFrozen(true);
    for (int i = 0; i < 30; ++i) {
        Dictation d;
        d.date = Store::shared().now().addSecs(-60 * (i + 1));
        d.text = QStringLiteral("Dictée numéro %1").arg(i);
        d.seconds = 2;
        Store::shared().add(d);
    }
    HubNav::shared().setTab(HubTab::History);
    QQuickItem *view = load({900, 560});
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(views.activate());
    QQuickItem *scroll = named(view, QStringLiteral("pageScroll"));
    ASSERT_NE(scroll, nullptr);
    auto *flickable = scroll->property("contentItem").value<QQuickItem *>();
    ASSERT_NE(flickable, nullptr);
    ASSERT_GT(flickable->property("contentHeight").toDouble(), 2 * flickable->height());
    const QList<QQuickItem *> deletes = test_support::allNamed(view, QStringLiteral("deleteButton"));
    ASSERT_EQ(deletes.size(), 30);
    const auto inSight = [&](const QQuickItem *item) {
        const QRectF box = item->mapRectToItem(flickable, QRectF(0, 0, item->width(), item->height()));
        return box.top() >= 0 && box.bottom() <= flickable->height();
    };
    QQuickItem *focused = nullptr;
    for (int step = 0; step < 120 && focused != deletes.last(); ++step) {
        views.keyClick(Qt::Key_Tab);
        focused = views.window().activeFocusItem();
        ASSERT_NE(focused, nullptr);
        views.settle();
        EXPECT_TRUE(inSight(focused)) << "Tab " << step + 1;
    }
    ASSERT_EQ(focused, deletes.last());
    EXPECT_GT(flickable->property("contentY").toDouble(), 0);
    // On round, through the sidebar's rows, to the page's search field, back at the top.
    QQuickItem *search = named(view, QStringLiteral("searchInput"));
    ASSERT_NE(search, nullptr);
    for (int step = 0; step < 20 && views.window().activeFocusItem() != search; ++step)
        views.keyClick(Qt::Key_Tab);
    views.settle();
    ASSERT_EQ(views.window().activeFocusItem(), search);
    EXPECT_TRUE(inSight(search));
    // A dictation's text that the pointer clicks into takes the focus without moving the page,
    // which would shift the words under a selection being made.
    QQuickItem *below = nullptr;
    for (QQuickItem *text : test_support::allNamed(view, QStringLiteral("text"))) {
        if (text->isVisible() && !inSight(text))
            below = text;
    }
    ASSERT_NE(below, nullptr);
    const double before = flickable->property("contentY").toDouble();
    below->forceActiveFocus(Qt::MouseFocusReason);
    views.settle();
    ASSERT_EQ(views.window().activeFocusItem(), below);
    EXPECT_DOUBLE_EQ(flickable->property("contentY").toDouble(), before);
    EXPECT_TRUE(views.warnings().isEmpty()) << views.warningText();
}

TEST_F(HubViewQml, PagesAreHandedTheirModels)
{
    QQuickItem *view = load();
    ASSERT_NE(view, nullptr);
    auto *home = view->property("page").value<QQuickItem *>();
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->property("store").value<QObject *>(), &Store::shared());

    HubNav::shared().setTab(HubTab::Meetings);
    auto *meetings = view->property("page").value<QQuickItem *>();
    ASSERT_NE(meetings, nullptr);
    EXPECT_EQ(meetings->property("nav").value<QObject *>(), &HubNav::shared());

    HubNav::shared().setTab(HubTab::Snippets);
    EXPECT_EQ(view->property("page").value<QQuickItem *>()->property("triggerWidth").toDouble(), 230);
}

TEST_F(HubViewQml, HomePageActionsGoThroughTheSetterAndTheReport)
{
    QQuickItem *view = load();
    ASSERT_NE(view, nullptr);
    auto *home = view->property("page").value<QQuickItem *>();
    ASSERT_NE(home, nullptr);
    HubNav::shared().setReportOffset(2);

    QMetaObject::invokeMethod(home, "openReport");
    EXPECT_EQ(HubNav::shared().report(), ReportPeriod::Week);
    EXPECT_EQ(HubNav::shared().reportOffset(), 0);
    EXPECT_EQ(pageName(view), QStringLiteral("reportPage"));

    // Home again from the sidebar closes the report.
    click(view, HubTab::Home);
    EXPECT_EQ(HubNav::shared().report(), std::nullopt);
    home = view->property("page").value<QQuickItem *>();
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->objectName(), QStringLiteral("homePage"));

    QMetaObject::invokeMethod(home, "selectTab", Q_ARG(int, int(HubTab::Notebook)));
    EXPECT_EQ(HubNav::shared().tab(), HubTab::Notebook);
    EXPECT_EQ(pageName(view), QStringLiteral("notebookPage"));
}

TEST_F(HubViewQml, EscapeEndsTheTourOverAReportThenClosesTheReport)
{
    class Immediate final : public tour::TourTimer {
    public:
        void callAfter(double, QObject *, std::function<void()> block) override { block(); }
    };
    tour::SidebarTour tour(std::make_unique<Immediate>(), nullptr);
    HubNav::shared().setReport(ReportPeriod::Week);
    QQuickItem *view = load({1100, 760}, &tour);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(pageName(view), QStringLiteral("reportPage"));
    tour.start(0.8);
    ASSERT_TRUE(tour.active());
    ASSERT_TRUE(views.activate());

    // The tour is in front: Escape is its own.
    views.keyClick(Qt::Key_Escape);
    EXPECT_FALSE(tour.active());
    EXPECT_EQ(HubNav::shared().report(), ReportPeriod::Week);

    // Then it is the report's again, once the overlay has let the key go.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        auto *page = view->property("page").value<QQuickItem *>();
        return page && page->property("escapeCloses").toBool();
    }));
    views.keyClick(Qt::Key_Escape);
    EXPECT_EQ(HubNav::shared().report(), std::nullopt);
    EXPECT_TRUE(views.warnings().isEmpty()) << views.warningText();
}

// In a hub too short for every row, each step of the sidebar tour brings the row it points at
// whole into the rows' area, the last rows too.
TEST_F(HubViewQml, TheTourBringsTheRowItPointsAtIntoTheSidebarsSight)
{
    class Immediate final : public tour::TourTimer {
    public:
        void callAfter(double, QObject *, std::function<void()> block) override { block(); }
    };
    tour::SidebarTour tour(std::make_unique<Immediate>(), nullptr);
    QQuickItem *view = load({900, 360}, &tour);
    ASSERT_NE(view, nullptr);
    QQuickItem *rows = named(view, QStringLiteral("sidebarRows"));
    ASSERT_NE(rows, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return rows->property("interactive").toBool(); }));
    const auto sceneBox = [](const QQuickItem *item) {
        return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    };
    const QRectF area = sceneBox(rows);

    tour.start(0.8);
    ASSERT_TRUE(tour.active());
    QStringList pointedAt;
    for (int step = 0; step < tour.stepCount(); ++step) {
        views.settle();
        const QString key = tour.targetKey();
        if (QQuickItem *row = named(view, QStringLiteral("sidebarRow-") + key)) {
            pointedAt.append(key);
            EXPECT_TRUE(area.contains(sceneBox(row))) << key.toStdString() << " is out of sight";
        }
        tour.next();
    }
    EXPECT_TRUE(pointedAt.contains(QStringLiteral("dictionary"))) << pointedAt.join(u' ').toStdString();
}

TEST_F(HubViewQml, TheSidebarStartsRightUnderTheWindowsOwnTitleBar)
{
    // The desktop draws a real title bar above the view: no room is kept for its buttons.
    QQuickItem *view = load();
    ASSERT_NE(view, nullptr);
    QQuickItem *rows = named(view, QStringLiteral("sidebarRows"));
    ASSERT_NE(rows, nullptr);
    EXPECT_LE(rows->mapToItem(view, QPointF(0, 0)).y(), 20);
}

TEST_F(HubViewQml, TrustPageUntilATabIsChosen)
{
    Prefs::standard().setValue(QStringLiteral("onboardingDone"), true);
    QQuickItem *view = load();
    ASSERT_NE(view, nullptr);
    QQuickItem *trust = named(view, QStringLiteral("trustPage"));
    ASSERT_NE(trust, nullptr);
    EXPECT_TRUE(trust->property("active").toBool());
    EXPECT_EQ(pageName(view), QString());

    click(view, HubTab::Home); // the selected tab: still puts the page off
    EXPECT_FALSE(trust->property("active").toBool());
    EXPECT_EQ(pageName(view), QStringLiteral("homePage"));
}

// A closed hub window drops its view; the next window makes a new one, which must come back
// on the page the user left, with the trust page still put off.
TEST_F(HubViewQml, AViewMadeAgainShowsTheSamePageWithTheTrustPageStillPutOff)
{
    Prefs::standard().setValue(QStringLiteral("onboardingDone"), true);
    platform::AccessibilityBus::install(std::make_unique<fakes::FakeAccessibilityBus>(false));
    QQuickItem *first = load();
    ASSERT_NE(first, nullptr);
    click(first, HubTab::Style);
    ASSERT_EQ(pageName(first), QStringLiteral("stylePage"));

    test_support::ViewLoader again{{QStringLiteral("Parlio.Hub")}};
    QQuickItem *second = again.load(QStringLiteral("HubView"),
        {{QStringLiteral("store"), QVariant::fromValue(&Store::shared())},
            {QStringLiteral("meetings"), QVariant::fromValue<QObject *>(nullptr)},
            {QStringLiteral("nav"), QVariant::fromValue(&HubNav::shared())},
            {QStringLiteral("tour"), QVariant::fromValue<QObject *>(nullptr)},
            {QStringLiteral("trustPoll"), QVariant::fromValue<QObject *>(&poll)}});
    ASSERT_NE(second, nullptr) << again.warningText();
    QQuickItem *trust = named(second, QStringLiteral("trustPage"));
    ASSERT_NE(trust, nullptr);
    EXPECT_FALSE(trust->property("active").toBool());
    EXPECT_EQ(pageName(second), QStringLiteral("stylePage"));
}

TEST_F(HubViewQml, GrantedAccessibilityRemovesTheTrustPageAtTheNextTick)
{
    Prefs::standard().setValue(QStringLiteral("onboardingDone"), true);
    auto bus = std::make_unique<fakes::FakeAccessibilityBus>(false);
    fakes::FakeAccessibilityBus *fake = bus.get();
    platform::AccessibilityBus::install(std::move(bus));
    QQuickItem *view = load();
    ASSERT_NE(view, nullptr);
    QQuickItem *trust = named(view, QStringLiteral("trustPage"));
    ASSERT_TRUE(trust->property("active").toBool());

    fake->enabled = true;
    Q_EMIT poll.tick();
    EXPECT_FALSE(trust->property("active").toBool());
    EXPECT_EQ(pageName(view), QStringLiteral("homePage"));
}

// Very long words stay inside the dictionary page of a 1240-wide window: every chip, the
// input row with "Ajouter" and the count; a chip too long for its row is cut with an
// ellipsis and keeps its whole word in its tooltip, and the short words stay whole.
TEST_F(HubViewQml, DictionaryLongWordsStayInside)
{
    const QStringList words{QStringLiteral("Nimbo"),
        QStringLiteral("Pneumonoultramicroscopicsilicovolcanoconiosis"),
        QStringLiteral("Supercalifragilisticexpialidocious-Deluxe"),
        QStringLiteral("Hexakosioihexekontahexaphobie-Internationale"), QStringLiteral("Lustrin"),
        QStringLiteral("Parlio"),
        QStringLiteral("Anticonstitutionnellement-Intergouvernementalisation-Transcontinentale"),
        QStringLiteral(
            "Hippopotomonstrosesquippedaliophobie-<b>Extraordinaire</b>-Internationalement-<i>Reconnue"),
        QStringLiteral("Figma"),
        QStringLiteral("Rindfleischetikettierungsueberwachungsaufgabenuebertragungsgesetz"),
        QStringLiteral("Slack")};
    Prefs::d().setValue(QStringLiteral("vocabulary"), words.join(QStringLiteral(", ")));
    HubNav::shared().setTab(HubTab::Dictionary);
    QQuickItem *view = load({1240, 800});
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return pageName(view) == QStringLiteral("dictionaryPage"); }));
    views.settle();
    auto *page = view->property("page").value<QQuickItem *>();
    ASSERT_NE(page, nullptr);

    const QRectF window(0, 0, 1240, 800);
    const QRectF pageRect = page->mapRectToScene(QRectF(0, 0, page->width(), page->height()));
    EXPECT_LE(pageRect.right(), window.right());
    const auto inside = [&](QQuickItem *item) {
        const QRectF r = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        return r.width() > 0 && r.left() >= pageRect.left() - 0.5 && r.right() <= pageRect.right() + 0.5;
    };
    QQuickItem *add = named(page, QStringLiteral("addButton"));
    QQuickItem *count = named(page, QStringLiteral("wordCount"));
    QQuickItem *input = named(page, QStringLiteral("wordInput"));
    ASSERT_TRUE(add && count && input);
    EXPECT_TRUE(inside(add));
    EXPECT_TRUE(inside(count));
    EXPECT_TRUE(inside(input));
    EXPECT_EQ(count->property("text").toString(), QString::number(words.size()));

    // Shown once the page has faded in.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return test_support::allShownNamed(page, QStringLiteral("chip")).size() == words.size(); }));
    const QList<QQuickItem *> chips = test_support::allShownNamed(page, QStringLiteral("chip"));
    int cut = 0;
    for (QQuickItem *chip : chips) {
        QQuickItem *word = named(chip, QStringLiteral("word"));
        ASSERT_NE(word, nullptr);
        const QString text = word->property("text").toString();
        EXPECT_TRUE(inside(chip)) << text.toStdString();
        EXPECT_TRUE(inside(named(chip, QStringLiteral("removeWord")))) << text.toStdString();
        if (word->property("truncated").toBool()) {
            ++cut;
            QObject *tip = nullptr;
            for (QObject *child : chip->children()) {
                if (child->inherits("QQuickToolTip"))
                    tip = child;
            }
            ASSERT_NE(tip, nullptr) << text.toStdString();
            EXPECT_EQ(tip->property("text").toString(), text);
        }
        if (text.size() < 10) {
            EXPECT_FALSE(word->property("truncated").toBool()) << text.toStdString();
        }
    }
    EXPECT_GT(cut, 0) << "the longest words are cut";

    // Resting the pointer on a cut chip shows its whole word in a tooltip, beside the chip's own
    // text (which holds the whole word and draws it cut); both draw its angle brackets as they
    // are, never as markup.
    QQuickItem *longest = chips.at(7);
    QTest::mouseMove(&views.window(), longest->mapToScene(QPointF(30, longest->height() / 2)).toPoint());
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return test_support::textsShowing(views.window().contentItem(), words.at(7)).size() == 2; },
        3000));
    for (QQuickItem *shown : test_support::textsShowing(views.window().contentItem(), words.at(7)))
        EXPECT_EQ(shown->property("textFormat").toInt(), 0) << "drawn as plain text";
}

TEST_F(HubViewQml, RowsScrollOnlyWhenTheWindowIsTooShort)
{
    QQuickItem *view = load({1100, 900});
    ASSERT_NE(view, nullptr);
    QQuickItem *rows = named(view, QStringLiteral("sidebarRows"));
    ASSERT_NE(rows, nullptr);
    // Laid out: the rows get their whole height and stay plain.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const double content = rows->property("contentHeight").toDouble();
        return content > 0 && qAbs(rows->height() - content) < 0.5;
    }));
    EXPECT_FALSE(rows->property("interactive").toBool());

    views.window().resize(1100, 300);
    view->setHeight(300);
    EXPECT_TRUE(QTest::qWaitFor([&] { return rows->property("interactive").toBool(); }));
    EXPECT_LT(rows->height(), rows->property("contentHeight").toDouble());
}

// The main window's hub is made from the shared navigation state that the application writes
// (a meeting opened from the panel's report card, the sidebar tour, the tutorial's close):
// a hub made after such a request, as the first of the run, lands where it asked, and a hub
// already shown follows the next one.
TEST_F(HubViewQml, TheMainWindowsHubFollowsTheSharedNavigationMadeBeforeOrAfterIt)
{
    const platform::FixedClock clock(QDateTime::currentDateTimeUtc());
    MeetingController::install(std::make_unique<MeetingController>(MeetingParts::still(clock)));
    Meeting first;
    first.status = QStringLiteral("done");
    first.title = QStringLiteral("Point d'équipe");
    Meeting second = first;
    second.id = QUuid::createUuid();
    second.title = QStringLiteral("Revue du mois");
    MeetingStore::install(std::make_unique<MeetingStore>(QList<Meeting>{first, second}));
    Prefs::d().setValue(QStringLiteral("sidebarTourDone"), true);

    const auto showsDetailOf = [](QQuickItem *view, const Meeting &meeting) {
        QQuickItem *detail = named(view, QStringLiteral("meetingDetail"));
        return pageName(view) == QStringLiteral("meetingsPage") && detail
            && detail->property("meetingId").toString() == Meeting::idText(meeting.id)
            && test_support::showsText(detail, meeting.title);
    };
    HubNav::shared().open(first.id);
    test_support::ViewLoader main{{QStringLiteral("Parlio.Account")}};
    QQuickItem *hub = main.load(QStringLiteral("HubRootHub"), {}, {1100, 760});
    ASSERT_NE(hub, nullptr) << main.warningText();
    EXPECT_TRUE(QTest::qWaitFor([&] { return showsDetailOf(hub, first); }));

    HubNav::shared().setTab(HubTab::Style);
    EXPECT_EQ(pageName(hub), QStringLiteral("stylePage"));
    HubNav::shared().open(second.id);
    EXPECT_TRUE(QTest::qWaitFor([&] { return showsDetailOf(hub, second); }));
    EXPECT_TRUE(main.warnings().isEmpty()) << main.warningText();
    MeetingStore::install(nullptr);
    MeetingController::install(nullptr);
}

} // namespace
