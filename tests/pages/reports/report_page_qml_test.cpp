// The report page loaded offscreen on a preview store: it draws without a QML warning,
// shows the week by default, and its controls write the navigation as the hub expects.
#include "reports_test_support.h"

#include "hub/hub_nav.h"
#include "look/theme.h"
#include "store/report_calendar.h"
#include "store/store.h"

#include "support/views/item_search.h"
#include "support/views/view_loader.h"

#include <gtest/gtest.h>

using reports_test::day;
using reports_test::put;
using reports_test::tally;
using test_support::allShownNamed;
using test_support::showsText;
using test_support::ViewLoader;

namespace {

// A preview store (real clock) with numbers today and six weeks ago.
std::unique_ptr<Store> previewReportStore()
{
    auto store = std::make_unique<Store>(QList<Dictation>{}, QSet<QString>{});
    Stats stats;
    const QDate today = ::Report::cal().day(QDateTime::currentDateTime());
    put(stats, today.addDays(-42), day(tally(300, 3, 60)));
    put(stats, today, day(tally(1234, 12, 300)));
    store->replaceStats(stats);
    return store;
}

class ReportPageQml : public testing::Test {
protected:
    void SetUp() override
    {
        look::Theme::setFrozen(true);
        nav_.setReport(hub::ReportPeriod::Week);
    }
    void TearDown() override { look::Theme::setFrozen(false); }

    QQuickItem *loadPage()
    {
        store_ = previewReportStore();
        return load();
    }

    // The page at the hub's page width, its height its own.
    QQuickItem *load()
    {
        QQuickItem *page = loader_.load(QStringLiteral("ReportPage"),
            {{QStringLiteral("store"), QVariant::fromValue<QObject *>(store_.get())},
                {QStringLiteral("nav"), QVariant::fromValue<QObject *>(&nav_)}},
            {1000, 1400}, ViewLoader::Sizing::Width);
        EXPECT_NE(page, nullptr) << loader_.warningText();
        return page;
    }

    QQuickItem *only(QQuickItem *page, const char *name)
    {
        const QList<QQuickItem *> items = allShownNamed(page, QString::fromLatin1(name));
        EXPECT_EQ(items.size(), 1) << name;
        return items.value(0);
    }

    ViewLoader loader_{{QStringLiteral("Parlio.Pages")}};
    hub::HubNav nav_{hub::HubTab::Home};
    std::unique_ptr<Store> store_;
};

TEST_F(ReportPageQml, DrawsTheWeekWithoutWarnings)
{
    QQuickItem *page = loadPage();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(loader_.warnings().isEmpty()) << loader_.warningText();
    EXPECT_TRUE(showsText(page, QStringLiteral("Cette semaine")));
    EXPECT_TRUE(showsText(page, QStringLiteral("Accueil")));
    // Still frames: the count-up stands on its final value. 1234 words in 300 s: 19.68 min.
    EXPECT_EQ(only(page, "headline")->property("text").toString(), QStringLiteral("20 min"));
    EXPECT_TRUE(showsText(page, QString::fromUtf8("gagnées cette semaine")));
    EXPECT_EQ(allShownNamed(page, QStringLiteral("bar")).size(), 7);
    EXPECT_EQ(allShownNamed(page, QStringLiteral("total")).size(), 4);
    EXPECT_TRUE(showsText(page, QStringLiteral("1\u202F234")));
    EXPECT_GT(page->implicitHeight(), 400);
}

TEST_F(ReportPageQml, ControlsWriteTheNavigation)
{
    QQuickItem *page = loadPage();
    ASSERT_NE(page, nullptr);
    QQuickItem *next = only(page, "next");
    EXPECT_FALSE(next->isEnabled());

    QMetaObject::invokeMethod(only(page, "previous"), "action");
    EXPECT_EQ(nav_.reportOffset(), -1);
    loader_.settle();
    EXPECT_TRUE(showsText(page, QString::fromUtf8("La semaine dernière")));
    EXPECT_TRUE(showsText(page, QString::fromUtf8("Aucune dictée cette semaine-là")));
    EXPECT_TRUE(next->isEnabled());

    // Any pill brings the offset back to 0, the one already shown too.
    QMetaObject::invokeMethod(only(page, "periods"), "pick", Q_ARG(QString, QStringLiteral("month")));
    EXPECT_EQ(nav_.reportValue(), 2);
    EXPECT_EQ(nav_.reportOffset(), 0);
    nav_.setReportOffset(-3);
    QMetaObject::invokeMethod(only(page, "periods"), "pick", Q_ARG(QString, QStringLiteral("month")));
    EXPECT_EQ(nav_.reportOffset(), 0);
    loader_.settle();
    EXPECT_TRUE(showsText(page, QStringLiteral("Ce mois-ci")));

    // Back home: the report closes, the offset stays.
    nav_.setReportOffset(-2);
    QMetaObject::invokeMethod(only(page, "back"), "clicked");
    EXPECT_EQ(nav_.reportValue(), -1);
    EXPECT_EQ(nav_.reportOffset(), -2);
    EXPECT_TRUE(loader_.warnings().isEmpty()) << loader_.warningText();
}

TEST_F(ReportPageQml, ALongRangeKeepsClearOfTheStepButtons)
{
    // A week that straddles two years has the longest subtitle of all.
    store_ = reports_test::storeAt(reports_test::at(2025, 1, 8, 12));
    nav_.setReportOffset(-1);
    QQuickItem *page = load();
    ASSERT_NE(page, nullptr);
    QQuickItem *subtitle = only(page, "subtitle");
    ASSERT_NE(subtitle, nullptr);
    EXPECT_EQ(
        subtitle->property("text").toString(), QString::fromUtf8("Du 30 décembre 2024 au 5 janvier 2025"));
    const auto box = [page](QQuickItem *item) {
        return item->mapRectToItem(page, QRectF(0, 0, item->width(), item->height()));
    };
    const QRectF text = box(subtitle);
    // The whole text fits its box, and the box stays between the two chevrons.
    EXPECT_GE(subtitle->width() + 0.5, subtitle->property("implicitWidth").toDouble());
    EXPECT_LE(box(only(page, "previous")).right(), text.left());
    EXPECT_GE(box(only(page, "next")).left(), text.right());
    EXPECT_LE(box(only(page, "previous")).right(), box(only(page, "title")).left());
}

TEST_F(ReportPageQml, EscapeGoesBackHome)
{
    QQuickItem *page = loadPage();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(loader_.activate());
    loader_.keyClick(Qt::Key_Escape);
    EXPECT_EQ(nav_.reportValue(), -1);
}

TEST_F(ReportPageQml, EmptyCurrentPeriodNamesTheKeys)
{
    QQuickItem *page = loadPage();
    ASSERT_NE(page, nullptr);
    nav_.setReport(hub::ReportPeriod::Year);
    nav_.setReportOffset(-30);
    loader_.settle();
    EXPECT_TRUE(showsText(page, QString::fromUtf8("Aucune dictée cette année-là")));
    EXPECT_TRUE(allShownNamed(page, QStringLiteral("headline")).isEmpty());
}

} // namespace
