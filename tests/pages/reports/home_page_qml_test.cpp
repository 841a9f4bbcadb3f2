// The home page loaded offscreen on a preview store: it draws without a QML warning, lays
// its sections out by width, lists the three newest dictations, and asks the hub for the
// week's report or the history tab.
#include "reports_test_support.h"

#include "look/theme.h"
#include "store/defaults.h"
#include "store/prefs.h"
#include "store/store.h"

#include "support/markup_check.h"
#include "support/printers.h"
#include "support/views/item_search.h"
#include "support/views/view_loader.h"

#include <QImage>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using reports_test::dictation;
using test_support::allShownNamed;
using test_support::showsText;
using test_support::ViewLoader;

namespace {

std::unique_ptr<Store> previewStore(int records)
{
    QList<Dictation> items;
    const QDateTime now = QDateTime::currentDateTime();
    for (int i = 0; i < records; ++i)
        items.append(dictation(now.addSecs(-60 * (i + 1)), 120, 20, QStringLiteral("Mail")));
    return std::make_unique<Store>(items, QSet<QString>{});
}

class HomePageQml : public testing::Test {
protected:
    void SetUp() override { look::Theme::setFrozen(true); }
    void TearDown() override { look::Theme::setFrozen(false); }

    QQuickItem *loadPage(int records, int width)
    {
        store_ = previewStore(records);
        QQuickItem *page = loader_.load(QStringLiteral("HomePage"),
            {{QStringLiteral("store"), QVariant::fromValue<QObject *>(store_.get())}}, QSize(width, 1400),
            ViewLoader::Sizing::Width);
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
    std::unique_ptr<Store> store_;
};

TEST_F(HomePageQml, DrawsWithoutWarnings)
{
    // Two keys that fire: both are shown.
    Prefs::setHotkeys({HotkeyDef{QStringLiteral("mod"), 62, 0x2000, QStringLiteral("⌃ droite")},
        HotkeyDef{QStringLiteral("mod"), 61, 0x40, QStringLiteral("⌥ droite")}});
    QQuickItem *page = loadPage(4, 1100);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(loader_.warnings().isEmpty()) << loader_.warningText();
    // 480 words in 80 s: 9.6 − 1.33 = 8.27 → 8 min.
    EXPECT_EQ(only(page, "total")->property("text").toString(), QStringLiteral("8 min"));
    EXPECT_TRUE(showsText(page, QStringLiteral("Ta semaine")));
    EXPECT_TRUE(showsText(page, QString::fromUtf8("Dernières dictées")));
    EXPECT_TRUE(showsText(page, QString::fromUtf8("Où tu dictes le plus")));
    EXPECT_TRUE(showsText(page, QString::fromUtf8("480 mots · le rapport")));
    EXPECT_EQ(allShownNamed(page, QStringLiteral("figure")).size(), 6);
    EXPECT_EQ(allShownNamed(page, QStringLiteral("column")).size(), 7);
    EXPECT_EQ(allShownNamed(page, QStringLiteral("recentRow")).size(), 3);
    EXPECT_EQ(allShownNamed(page, QStringLiteral("key")).size(), 2);
    EXPECT_EQ(only(page, "sections")->property("columns").toInt(), 3);
}

// The greeting holds the user's display name, the recent rows their dictated texts and
// applications: all shown as written, whatever tags they hold.
TEST_F(HomePageQml, OutsideTextsAreShownAsWritten)
{
    Prefs::d().setValue(QStringLiteral("displayName"), QStringLiteral("<b>Élise</b>"));
    Dictation d
        = dictation(QDateTime::currentDateTime().addSecs(-60), 120, 20, QStringLiteral("<b>Mail</b>"));
    d.text = QStringLiteral("<b>gras</b> <img src=\"x.png\">");
    store_ = std::make_unique<Store>(QList<Dictation>{d}, QSet<QString>{});
    QQuickItem *page = loader_.load(QStringLiteral("HomePage"),
        {{QStringLiteral("store"), QVariant::fromValue<QObject *>(store_.get())}}, QSize(1100, 1400),
        ViewLoader::Sizing::Width);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(only(page, "greeting")->property("text").toString().contains(QStringLiteral("<b>Élise</b>")));
    EXPECT_EQ(test_support::markupReaders(page, QStringLiteral("<b>")), QStringList());
}

// The recent rows say a failure as the history does: a cause on this computer in its own words,
// which say what to do; a failure of the service in the general sentence.
TEST_F(HomePageQml, CauseOnThisComputerKeepsItsSentenceInTheRecentRows)
{
    const QDateTime now = QDateTime::currentDateTime();
    const QString noModel = QStringLiteral(
        "Aucun modèle de transcription : active « Transcrire sur cet ordinateur » dans les réglages");
    const QString downloading = QStringLiteral("Le modèle se télécharge (42 %) : réessaie quand il est prêt");
    QList<Dictation> records;
    const std::pair<QString, std::optional<bool>> failures[]
        = {{noModel, true}, {downloading, std::nullopt}, {QStringLiteral("Pas de connexion"), std::nullopt}};
    for (const auto &[failure, local] : failures) {
        Dictation d = dictation(now.addSecs(-60 * (records.size() + 1)), 0, 0, QStringLiteral("Mail"));
        d.text.clear();
        d.status = QStringLiteral("failed");
        d.failure = failure;
        d.localCause = local;
        records.append(d);
    }
    store_ = std::make_unique<Store>(records, QSet<QString>{});
    QQuickItem *page = loader_.load(QStringLiteral("HomePage"),
        {{QStringLiteral("store"), QVariant::fromValue<QObject *>(store_.get())}}, QSize(1100, 1400),
        ViewLoader::Sizing::Width);
    ASSERT_NE(page, nullptr) << loader_.warningText();

    QStringList messages;
    for (QQuickItem *message : allShownNamed(page, QStringLiteral("message")))
        messages.append(message->property("text").toString());
    messages.sort();
    QStringList expected{noModel + u'.', downloading + u'.', QStringLiteral("Le service n'a pas répondu.")};
    expected.sort();
    EXPECT_EQ(messages, expected);
    EXPECT_TRUE(loader_.warnings().isEmpty()) << loader_.warningText();
}

TEST_F(HomePageQml, NarrowPagesStackTheSections)
{
    // fn is stored but never fires here: the empty list names the key that does.
    Prefs::setHotkeys({HotkeyDef{QStringLiteral("mod"), 63, 0x800000, QStringLiteral("fn")},
        HotkeyDef{QStringLiteral("mod"), 62, 0x2000, QStringLiteral("⌃ droite")}});
    QQuickItem *page = loadPage(0, 600);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(only(page, "sections")->property("columns").toInt(), 1);
    page->setWidth(800);
    loader_.settle();
    EXPECT_EQ(only(page, "sections")->property("columns").toInt(), 2);
    EXPECT_TRUE(
        showsText(page, QString::fromUtf8("Rien pour l'instant. Maintiens Ctrl droite, parle, relâche.")));
    EXPECT_TRUE(loader_.warnings().isEmpty()) << loader_.warningText();
}

// In the hub's smallest window (900 points: a 614-point page beside the sidebar) the key
// reminder keeps "Maintiens", the key and "parle, relâche." on one line, centred on the key;
// the hands-free hint goes under them rather than beside, above or over them.
TEST_F(HomePageQml, TheKeyReminderKeepsItsHoldLineOnOneLineInTheSmallestWindow)
{
    for (const int width : {614, 1100}) {
        SCOPED_TRACE(width);
        QQuickItem *page = loadPage(0, width);
        ASSERT_NE(page, nullptr);
        QQuickItem *hold = only(page, "hold");
        QQuickItem *key = only(page, "key");
        QQuickItem *release = only(page, "release");
        QQuickItem *handsFree = only(page, "handsFree");
        ASSERT_TRUE(hold && key && release && handsFree);
        EXPECT_EQ(key->property("label").toString(), QStringLiteral("Ctrl droite"));
        const auto box = [](QQuickItem *item) {
            return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        };
        const QRectF holdBox = box(hold), keyBox = box(key), releaseBox = box(release),
                     handsBox = box(handsFree);
        EXPECT_EQ(release->property("lineCount").toInt(), 1);
        EXPECT_NEAR(holdBox.center().y(), keyBox.center().y(), 0.5);
        EXPECT_NEAR(releaseBox.center().y(), keyBox.center().y(), 0.5);
        EXPECT_LE(holdBox.right(), keyBox.left());
        EXPECT_LE(keyBox.right(), releaseBox.left());
        // The hint sits after the line on the same centre, or wholly under it.
        if (handsBox.top() < keyBox.bottom()) {
            EXPECT_NEAR(handsBox.center().y(), keyBox.center().y(), 0.5);
            EXPECT_LE(releaseBox.right(), handsBox.left());
        } else {
            EXPECT_GE(handsBox.top(), keyBox.bottom());
            EXPECT_NEAR(handsBox.left(), holdBox.left(), 0.5);
        }
        // Inside the page, and inside the header's 280 points.
        EXPECT_LE(std::max(releaseBox.right(), handsBox.right()), page->mapToScene(QPointF(width, 0)).x());
        QQuickItem *hero = only(page, "hero");
        EXPECT_LE(handsBox.bottom(), box(hero).bottom());
    }
}

TEST_F(HomePageQml, OneKeyHasNoOr)
{
    Prefs::setHotkeys({Prefs::builtInHotkeys().front()});
    QQuickItem *page = loadPage(0, 1100);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(allShownNamed(page, QStringLiteral("key")).size(), 1);
    EXPECT_FALSE(showsText(page, QStringLiteral("ou")));
}

TEST_F(HomePageQml, LinksAskTheHub)
{
    QQuickItem *page = loadPage(1, 1100);
    ASSERT_NE(page, nullptr);
    QSignalSpy report(page, SIGNAL(openReport()));
    QSignalSpy tab(page, SIGNAL(selectTab(int)));

    QMetaObject::invokeMethod(only(page, "weekHeading"), "clicked");
    EXPECT_EQ(report.count(), 1);

    // A click in the empty space above the bars opens the report too.
    QQuickItem *chart = only(page, "weekChart");
    loader_.clickAt(chart->mapToScene(QPointF(chart->width() / 2, 4)));
    EXPECT_EQ(report.count(), 2);

    QMetaObject::invokeMethod(only(page, "recentHeading"), "clicked");
    ASSERT_EQ(tab.count(), 1);
    EXPECT_EQ(tab.front().front().toInt(), 1); // the history tab
}

// Moving pictures on: the week's bars rise once, then stand at the heights of the stored
// figures, without waiting for a new dictation.
TEST_F(HomePageQml, TheWeekBarsStandAtTheStoredFiguresOnceShown)
{
    look::Theme::setFrozen(false);
    QQuickItem *page = loadPage(4, 1100);
    ASSERT_NE(page, nullptr);
    QQuickItem *chart = only(page, "weekChart");
    ASSERT_NE(chart, nullptr);
    const QList<QQuickItem *> bars = allShownNamed(chart, QStringLiteral("bar"));
    ASSERT_EQ(bars.size(), 7);

    // Only today has words: its bar is the full height, the others the least.
    EXPECT_TRUE(QTest::qWaitFor([&] { return qAbs(bars.last()->height() - 148) < 0.5; }, 5000))
        << bars.last()->height();
    for (qsizetype i = 0; i + 1 < bars.size(); ++i)
        EXPECT_NEAR(bars[i]->height(), 5, 0.5) << i;
    const QList<QQuickItem *> values = allShownNamed(chart, QStringLiteral("value"));
    ASSERT_EQ(values.size(), 7);
    EXPECT_EQ(values.last()->property("text").toString(), QStringLiteral("480"));
    EXPECT_GT(values.last()->opacity(), 0.99);
}

// The week's figures have digits of equal width: 111 words over a bar is as wide as 888, and
// a figure too wide for its bar shrinks to fit it.
TEST_F(HomePageQml, TheWeekFiguresHaveDigitsOfEqualWidth)
{
    QQuickItem *chart = loader_.loadQml(R"(
import QtQuick
import Parlio.Pages
WeekChart {
    columns: [{ value: "111", label: "lun.", height: 40, today: false },
              { value: "888", label: "mar.", height: 80, today: false },
              { value: "123 456", label: "Auj.", height: 148, today: true }]
}
)",
        {}, QSize(120, 300));
    ASSERT_NE(chart, nullptr) << loader_.warningText();
    const QList<QQuickItem *> values = allShownNamed(chart, QStringLiteral("value"));
    const QList<QQuickItem *> slots = allShownNamed(chart, QStringLiteral("slot"));
    ASSERT_EQ(values.size(), 3);
    ASSERT_EQ(slots.size(), 3);
    EXPECT_EQ(values[1]->property("text").toString(), QStringLiteral("888"));
    EXPECT_GT(values[0]->width(), 0);
    EXPECT_DOUBLE_EQ(values[0]->width(), values[1]->width());
    EXPECT_LT(values[2]->property("shownPixelSize").toDouble(), 11);
    EXPECT_LE(values[2]->width(), slots[2]->width() + 1);
    EXPECT_TRUE(loader_.warnings().isEmpty()) << loader_.warningText();
}

// Today's figures keep their labels whole down to the page of the narrowest window.
TEST_F(HomePageQml, TodaysLabelsShowWhole)
{
    QQuickItem *page = loadPage(4, 1100);
    ASSERT_NE(page, nullptr);
    for (const int width : {1100, 640, 560}) {
        page->setWidth(width);
        loader_.settle();
        const QList<QQuickItem *> figures = allShownNamed(page, QStringLiteral("figure"));
        ASSERT_EQ(figures.size(), 6);
        for (QQuickItem *figure : figures) {
            for (QQuickItem *child : figure->childItems()) {
                if (child->objectName() == QStringLiteral("label")) {
                    EXPECT_FALSE(child->property("truncated").toBool())
                        << width << ' ' << child->property("text").toString().toStdString();
                }
            }
        }
    }
}

// The mascot beside the greeting is drawn whatever pictures the program ships: a good part
// of its block differs from the background (an empty block differs nowhere), wide and narrow.
TEST_F(HomePageQml, TheMascotIsDrawn)
{
    // By night the light mascot stands out of the dark window.
    look::Theme::setPreviewMode(look::Theme::Mode::Night);
    const auto dayAgain = qScopeGuard([] { look::Theme::setPreviewMode(std::nullopt); });
    QQuickItem *page = loadPage(0, 1100);
    ASSERT_NE(page, nullptr);
    for (const int width : {1100, 600}) {
        page->setWidth(width);
        loader_.settle();
        QQuickItem *mascot = only(page, "mascot");
        ASSERT_NE(mascot, nullptr);
        const QRect box = mascot->mapRectToScene(QRectF(0, 0, mascot->width(), mascot->height())).toRect();
        ASSERT_GT(box.width(), 100) << width;
        const QImage shot = loader_.window().grabWindow();
        const qreal ratio = shot.devicePixelRatio();
        const QColor background = shot.pixelColor((box.topLeft() + QPoint(1, 1)) * ratio);
        int drawn = 0;
        int all = 0;
        for (int y = box.top(); y < box.bottom(); y += 2) {
            for (int x = box.left(); x < box.right(); x += 2) {
                ++all;
                const QColor c = shot.pixelColor(QPoint(x, y) * ratio);
                if (std::abs(c.lightness() - background.lightness()) > 24)
                    ++drawn;
            }
        }
        EXPECT_GT(drawn, all / 10) << width << ": " << drawn << " of " << all;
    }
}

} // namespace
