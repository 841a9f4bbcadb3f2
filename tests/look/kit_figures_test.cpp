/*
 * Loads QML snippets of the kit's figures into the KitView fixture and checks the sizes and texts
 * each derives from its inputs: a fill from a value, a width from a label, padding, bar lengths
 * relative to the first row, and a text shrunk to fit a width. The app icon tests install a
 * FakeAppIconLookup as the platform lookup so they can answer requests and count them; the icon
 * cache is shared and never emptied, so each such test builds a path of its own from a fresh UUID.
 * The last test feeds records built with Kit.appRows and Kit.options from C++ into QML properties
 * through aliases.
 */
#include "kit_test_support.h"

#include "fakes/fake_app_icon_lookup.h"
#include "look/app_icon_image.h"
#include "look/kit_rules.h"

#include <QFont>
#include <QFontMetricsF>
#include <QUuid>

using kit_test::itemNamed;
using kit_test::itemsNamed;

namespace {

class KitFigures : public kit_test::KitView { };

struct BarCase {
    double value;
    double expectedFill;
};

class ProgressBarWidth : public kit_test::KitView, public ::testing::WithParamInterface<BarCase> { };

// The fill is the value times the 200-wide track, at least 4 and not capped at the track: 0.01 ×
// 200 = 2 shows as 4, 1.5 shows as 300.
TEST_P(ProgressBarWidth, FillIsTheValueOfTheTrackButNeverBelowFourAndNeverClamped)
{
    QQuickItem *bar = load(QByteArray("ProgressBar { width: 200; height: 4; color: \"red\"; value: "
        + QByteArray::number(GetParam().value) + " }")
                               .constData());
    ASSERT_TRUE(bar);
    EXPECT_DOUBLE_EQ(itemNamed(bar, "track")->width(), 200.0);
    QQuickItem *fill = itemNamed(bar, "fill");
    EXPECT_DOUBLE_EQ(fill->width(), GetParam().expectedFill);
    EXPECT_DOUBLE_EQ(fill->height(), 4.0);
    EXPECT_DOUBLE_EQ(fill->x(), 0.0);
}

INSTANTIATE_TEST_SUITE_P(Values, ProgressBarWidth,
    ::testing::Values(
        BarCase{0, 4}, BarCase{0.01, 4}, BarCase{0.5, 100}, BarCase{1, 200}, BarCase{1.5, 300}));

// A one-letter cap keeps its minimum of 34 × 30; a long label makes the cap its text's implicit
// width plus 20 wide, at the same height.
TEST_F(KitFigures, KeyCapIsAtLeast34By30AndGrowsByTheTextWidthPlus20)
{
    QQuickItem *row = load(R"(Row {
        KeyCap { objectName: "short"; label: "K" }
        KeyCap { objectName: "long"; label: "Ctrl droite + Espace" }
    })");
    ASSERT_TRUE(row);
    QQuickItem *shortCap = itemNamed(row, "short");
    EXPECT_DOUBLE_EQ(shortCap->width(), 34.0);
    EXPECT_DOUBLE_EQ(shortCap->height(), 30.0);

    QQuickItem *longCap = itemNamed(row, "long");
    QQuickItem *text = nullptr;
    // The cap's text child is found among its direct children by the label it shows.
    for (QQuickItem *child : longCap->childItems()) {
        if (child->property("text").toString() == u"Ctrl droite + Espace")
            text = child;
    }
    ASSERT_TRUE(text);
    EXPECT_GT(longCap->width(), 34.0);
    EXPECT_DOUBLE_EQ(longCap->width(), text->implicitWidth() + 20);
    EXPECT_DOUBLE_EQ(longCap->height(), 30.0);
}

TEST_F(KitFigures, CardPadsItsContentAndStretchesItToItsWidth)
{
    QQuickItem *card = load(R"(Card {
        width: 300
        padding: 16
        Rectangle { objectName: "content"; implicitWidth: 40; height: 50 }
    })");
    ASSERT_TRUE(card);
    QQuickItem *content = itemNamed(card, "content");
    ASSERT_TRUE(content);
    const QPointF corner = content->mapToItem(card, QPointF(0, 0));
    EXPECT_EQ(corner, QPointF(16, 16));
    // The content stretches to the card's width less the padding on both sides, 300 − 2 × 16 =
    // 268, and the card is 50 + 2 × 16 = 82 high.
    EXPECT_DOUBLE_EQ(content->width(), 268.0);
    EXPECT_DOUBLE_EQ(content->height(), 50.0);
    EXPECT_DOUBLE_EQ(card->height(), 82.0);
}

TEST_F(KitFigures, PageHeaderShowsItsTextsAndEndsWithTheSpacerWithoutTrailingView)
{
    // With no trailing view, its slot is hidden and the spacer runs to the header's right edge at
    // 500.
    QQuickItem *header = load(R"(PageHeader { width: 500; title: "Réunions"; subtitle: "Notes d'appels" })");
    ASSERT_TRUE(header);
    QQuickItem *title = itemNamed(header, "title");
    QQuickItem *subtitle = itemNamed(header, "subtitle");
    EXPECT_EQ(title->property("text").toString(), QStringLiteral("Réunions"));
    EXPECT_EQ(subtitle->property("text").toString(), QStringLiteral("Notes d'appels"));
    EXPECT_GT(subtitle->y(), title->y());
    EXPECT_FALSE(itemNamed(header, "trailingSlot")->isVisible());
    QQuickItem *spacer = itemNamed(header, "spacer");
    EXPECT_DOUBLE_EQ(spacer->x() + spacer->width(), 500.0);
}

TEST_F(KitFigures, PageHeaderPutsTheTrailingViewAtTheEnd)
{
    // The trailing view ends at the header's right edge, centred vertically to within half a
    // pixel.
    QQuickItem *header = load(R"(PageHeader {
        width: 500
        title: "Historique"
        trailing: Rectangle { objectName: "extra"; implicitWidth: 80; implicitHeight: 20 }
    })");
    ASSERT_TRUE(header);
    EXPECT_EQ(itemNamed(header, "title")->property("text").toString(), QStringLiteral("Historique"));
    QQuickItem *extra = itemNamed(header, "extra");
    ASSERT_TRUE(extra);
    const QPointF corner = extra->mapToItem(header, QPointF(0, 0));
    EXPECT_DOUBLE_EQ(corner.x() + extra->width(), 500.0);
    // Centred vertically in the row.
    EXPECT_NEAR(corner.y() + extra->height() / 2, header->height() / 2, 0.5);
}

class KitAppIcons : public kit_test::KitView {
protected:
    // The fixture keeps a raw pointer to the fake while ownership passes to the installed lookup,
    // so tests can fill its answers and read its requests.
    KitAppIcons()
    {
        auto owned = std::make_unique<fakes::FakeAppIconLookup>();
        lookup = owned.get();
        platform::AppIconLookup::install(std::move(owned));
    }

    // The cache is never emptied; each test names paths of its own.
    static QString uniquePath()
    {
        return QStringLiteral("/usr/share/applications/") + QUuid::createUuid().toString(QUuid::WithoutBraces)
            + QStringLiteral(".desktop");
    }

    fakes::FakeAppIconLookup *lookup = nullptr;
};

// An empty path shows the placeholder, rounded at 0.22 of the size (8.8 for 40), hides the image
// and sends the lookup no request.
TEST_F(KitAppIcons, AnEmptyPathShowsThePlaceholderAndAsksNothing)
{
    QQuickItem *icon = load(R"(AppIcon { path: ""; size: 40 })");
    ASSERT_TRUE(icon);
    EXPECT_DOUBLE_EQ(icon->width(), 40.0);
    EXPECT_DOUBLE_EQ(icon->height(), 40.0);
    QQuickItem *placeholder = itemNamed(icon, "placeholder");
    EXPECT_TRUE(placeholder->isVisible());
    EXPECT_DOUBLE_EQ(placeholder->property("radius").toDouble(), 0.22 * 40);
    EXPECT_FALSE(itemNamed(icon, "image")->isVisible());
    EXPECT_TRUE(lookup->requests.isEmpty());
}

TEST_F(KitAppIcons, EveryViewOfOnePathSharesOneRequest)
{
    // The path is answered with an icon name and no file; two AppIcons of different sizes and a
    // TopApps row all show it.
    const QString path = uniquePath();
    lookup->answers[path] = {QStringLiteral("application-x-executable"), QString()};
    const QByteArray quoted = "\"" + path.toUtf8() + "\"";
    QQuickItem *root = load(QByteArray("Column {\n"
                                       "  AppIcon { objectName: \"first\"; size: 28; path: "
        + quoted
        + " }\n"
          "  AppIcon { size: 40; path: "
        + quoted
        + " }\n"
          "  TopApps { width: 300; apps: [{ name: \"A\", path: "
        + quoted
        + ", words: 3 }] }\n"
          "}")
                                .constData());
    ASSERT_TRUE(root);
    // Grabbing a frame makes the views draw, and so ask for their icons, before the requests are
    // counted.
    renderer.grab();
    EXPECT_EQ(lookup->requestsFor(path), 1);
    QQuickItem *first = itemNamed(root, "first");
    EXPECT_FALSE(itemNamed(first, "placeholder")->isVisible());
    auto *image = qobject_cast<look::AppIconImage *>(itemNamed(first, "image"));
    ASSERT_TRUE(image);
    EXPECT_TRUE(image->hasImage());
    EXPECT_DOUBLE_EQ(image->width(), 28.0);
}

class KitTopApps : public kit_test::KitView { };

TEST_F(KitTopApps, AnEmptyListSaysSo)
{
    // With no apps the list shows its empty text and has no rows.
    QQuickItem *list = load(R"(TopApps { width: 300; apps: [] })");
    ASSERT_TRUE(list);
    QQuickItem *empty = itemNamed(list, "empty");
    EXPECT_TRUE(empty->isVisible());
    EXPECT_EQ(empty->property("text").toString(), QStringLiteral("Dicte dans une app pour la voir ici."));
    EXPECT_TRUE(itemsNamed(list, QStringLiteral("row")).isEmpty());
}

TEST_F(KitTopApps, BarsAreRelativeToTheFirstEntry)
{
    // Mail's 500 words set the full track; Notes' 250 fill half of it.
    QQuickItem *list = load(R"(TopApps {
        width: 300
        apps: [{ name: "Mail", path: "", words: 500 }, { name: "Notes", path: "", words: 250 }]
    })");
    ASSERT_TRUE(list);
    const QList<QQuickItem *> bars = itemsNamed(list, QStringLiteral("bar"));
    const QList<QQuickItem *> counts = itemsNamed(list, QStringLiteral("count"));
    const QList<QQuickItem *> names = itemsNamed(list, QStringLiteral("name"));
    ASSERT_EQ(bars.size(), 2);
    ASSERT_EQ(counts.size(), 2);
    EXPECT_EQ(names[0]->property("text").toString(), QStringLiteral("Mail"));
    EXPECT_EQ(counts[0]->property("text").toString(), QStringLiteral("500 mots"));
    EXPECT_EQ(counts[1]->property("text").toString(), QStringLiteral("250 mots"));
    const double track = bars[0]->width();
    // Row: icon 28, spacing 12, then the text column fills the rest.
    EXPECT_DOUBLE_EQ(track, 300.0 - 28 - 12);
    EXPECT_DOUBLE_EQ(itemNamed(bars[0], "fill")->width(), track);
    EXPECT_DOUBLE_EQ(itemNamed(bars[1], "fill")->width(), track / 2);
    EXPECT_DOUBLE_EQ(bars[0]->height(), 4.0);
    EXPECT_GT(names[1]->mapToItem(list, QPointF()).y(), names[0]->mapToItem(list, QPointF()).y());
}

TEST_F(KitTopApps, AFirstEntryOfNoWordsCountsAsOneAndShowsTheStub)
{
    // A first row of 0 words is counted as 1, so its fill works out to nothing and shows the
    // 4-wide minimum while the count still reads "0 mots".
    QQuickItem *list = load(R"(TopApps { width: 300; apps: [{ name: "Vide", path: "", words: 0 }] })");
    ASSERT_TRUE(list);
    QQuickItem *bar = itemNamed(list, "bar");
    EXPECT_DOUBLE_EQ(itemNamed(bar, "fill")->width(), 4.0);
    EXPECT_EQ(itemNamed(list, "count")->property("text").toString(), QStringLiteral("0 mots"));
}

// The bundled font's own digits differ in width ("1" is narrower than "8"); the counts put
// every digit in a cell as wide as the widest, as tabular digits would, so counts of as many
// digits are as wide and line up at the right of the list.
TEST_F(KitTopApps, CountsHaveDigitsOfEqualWidth)
{
    // Checks first that in this font "1" is narrower than "8"; otherwise equal widths below would
    // prove nothing.
    QFont font(QStringLiteral("Inter"));
    font.setPixelSize(12);
    font.setWeight(QFont::Medium);
    ASSERT_LT(QFontMetricsF(font).horizontalAdvance(u'1'), QFontMetricsF(font).horizontalAdvance(u'8'))
        << "a font with tabular digits by default would not show the difference";

    QQuickItem *list = load(R"(TopApps {
        width: 300
        apps: [{ name: "Mail", path: "", words: 888 }, { name: "Notes", path: "", words: 111 }]
    })");
    ASSERT_TRUE(list);
    const QList<QQuickItem *> counts = itemsNamed(list, QStringLiteral("count"));
    ASSERT_EQ(counts.size(), 2);
    EXPECT_EQ(counts[1]->property("text").toString(), QStringLiteral("111 mots"));
    EXPECT_GT(counts[0]->width(), 0);
    EXPECT_DOUBLE_EQ(counts[0]->width(), counts[1]->width());
    EXPECT_DOUBLE_EQ(counts[0]->mapToItem(list, QPointF()).x(), counts[1]->mapToItem(list, QPointF()).x());
}

// A figure given a width to fit shrinks down to its smallest size, and no further.
TEST_F(KitFigures, AFigureShrinksToFitDownToItsSmallestSize)
{
    // At 200 the text keeps 11 pixels; at 28 it shrinks to between 7 and 11 and fits within 29; at
    // 5 it stops at 7 even though it no longer fits.
    QQuickItem *row = load(R"(Column {
        TabularFigures { objectName: "roomy"; text: "12 345"; pixelSize: 11; minimumPixelSize: 7; fitWidth: 200 }
        TabularFigures { objectName: "tight"; text: "12 345"; pixelSize: 11; minimumPixelSize: 7; fitWidth: 28 }
        TabularFigures { objectName: "tiny"; text: "12 345"; pixelSize: 11; minimumPixelSize: 7; fitWidth: 5 }
    })");
    ASSERT_TRUE(row);
    QQuickItem *roomy = itemNamed(row, "roomy");
    QQuickItem *tight = itemNamed(row, "tight");
    QQuickItem *tiny = itemNamed(row, "tiny");
    EXPECT_DOUBLE_EQ(roomy->property("shownPixelSize").toDouble(), 11);
    EXPECT_GT(roomy->width(), 28);
    const double shrunk = tight->property("shownPixelSize").toDouble();
    EXPECT_LT(shrunk, 11);
    EXPECT_GE(shrunk, 7);
    EXPECT_LE(tight->width(), 28 + 1);
    EXPECT_DOUBLE_EQ(tiny->property("shownPixelSize").toDouble(), 7);
    // As high as a line of its full size, shrunk or not.
    EXPECT_DOUBLE_EQ(tight->height(), roomy->height());
}

} // namespace

namespace {

// C++ callers hand their records to the views through these conversions.
TEST_F(KitTopApps, RowsAndOptionsMadeInCppReachTheViews)
{
    // The aliases let C++ set the list's apps and the picker's options on the root item; the
    // selection "en" names the second option made below.
    QQuickItem *root = load(R"(Column {
        property alias apps: list.apps
        property alias options: picker.options
        TopApps { id: list; width: 300 }
        PillPicker { id: picker; selection: "en" }
    })");
    ASSERT_TRUE(root);
    // Each row is a name, a path (empty here) and a word count, turned by Kit.appRows into what
    // TopApps reads.
    root->setProperty("apps",
        look::Kit::appRows(
            {{QStringLiteral("Mail"), QString(), 120}, {QStringLiteral("Notes"), QString(), 30}}));
    root->setProperty("options",
        look::Kit::options({{QStringLiteral("fr"), QStringLiteral("Français")},
            {QStringLiteral("en"), QStringLiteral("Anglais")}}));
    renderer.settle();
    const QList<QQuickItem *> counts = itemsNamed(root, QStringLiteral("count"));
    ASSERT_EQ(counts.size(), 2);
    EXPECT_EQ(counts[1]->property("text").toString(), QStringLiteral("30 mots"));
    EXPECT_EQ(
        itemsNamed(root, QStringLiteral("name"))[0]->property("text").toString(), QStringLiteral("Mail"));
    const QList<QQuickItem *> options = itemsNamed(root, QStringLiteral("option"));
    ASSERT_EQ(options.size(), 2);
    EXPECT_EQ(kit_test::announced(options[1]).name, QStringLiteral("Anglais"));
    EXPECT_TRUE(kit_test::announced(options[1]).state.selected);
}

} // namespace
