#include "update/release_notes.h"
#include "update/update_popup_panel.h"

#include "look/panel_tooltip.h"

#include "fakes/fake_floating_panels.h"
#include "fakes/manual_timeline.h"
#include "support/markup_check.h"
#include "support/printers.h"
#include "support/views/drawn_size.h"
#include "support/views/item_search.h"
#include "support/views/shown_tooltips.h"
#include "support/views/view_loader.h"

#include <QLabel>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

using test_support::ViewLoader;

// The pop-up's card at its own size.
QQuickItem *makePopup(ViewLoader &views, const QVariantMap &properties)
{
    QQuickItem *popup
        = views.load(QStringLiteral("UpdatePopupView"), properties, {400, 400}, ViewLoader::Sizing::Own);
    EXPECT_NE(popup, nullptr) << views.warningText();
    return popup;
}

QQuickItem *child(QQuickItem *root, const char *name)
{
    return test_support::named(root, QString::fromLatin1(name));
}

TEST(UpdatePopupView, NormalCardNamesTheVersionAndOffersBothButtons)
{
    ViewLoader views({QStringLiteral("Parlio.Update")});
    QQuickItem *popup = makePopup(
        views, {{QStringLiteral("version"), QStringLiteral("1.4")}, {QStringLiteral("mandatory"), false}});
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->width(), 380); // 360 and the 10-point margin on both sides
    EXPECT_EQ(child(popup, "normalMessage")->property("text").toString(),
        u"La version 1.4 est prête. Pense à mettre ton app à jour.");
    EXPECT_TRUE(child(popup, "laterButton")->isVisible());
    QSignalSpy later(popup, SIGNAL(later()));
    QMetaObject::invokeMethod(child(popup, "laterButton"), "clicked");
    EXPECT_EQ(later.size(), 1);
}

// The pop-up's window is only as large as its card: "Plus tard"'s tooltip is a tooltip window
// of its own beside it, its text whole, after the desktop's delay, gone when the pointer
// leaves.
TEST(UpdatePopupView, LatersTooltipReadsWholeInAWindowOfItsOwn)
{
    auto owned = std::make_unique<fakes::ManualTimeline>();
    fakes::ManualTimeline *time = owned.get();
    platform::Timeline::install(std::move(owned));
    {
        ViewLoader views({QStringLiteral("Parlio.Update")});
        QQuickItem *popup = makePopup(views,
            {{QStringLiteral("version"), QStringLiteral("1.4")}, {QStringLiteral("mandatory"), false}});
        ASSERT_TRUE(popup);
        QQuickItem *later = child(popup, "laterButton");
        ASSERT_TRUE(later);
        const auto pointerTo = [&](QPointF scene) {
            QTest::mouseMove(&views.window(), scene.toPoint());
            views.settle();
        };
        pointerTo({1, 1});
        pointerTo(later->mapToScene(QPointF(later->width() / 2, later->height() / 2)));
        time->advance(PanelTooltip::delayMs() - 1);
        EXPECT_TRUE(shownTooltipWindows().isEmpty());
        time->advance(1);
        const QList<QLabel *> shown = shownTooltipWindows();
        ASSERT_EQ(shown.size(), 1);
        const QString expected = QStringLiteral("Te le rappeler dans 4 heures, ou au prochain lancement");
        EXPECT_EQ(shown.at(0)->text(), expected);
        EXPECT_GE(
            shown.at(0)->contentsRect().width(), shown.at(0)->fontMetrics().horizontalAdvance(expected));
        EXPECT_NE(shown.at(0)->windowHandle(), &views.window());
        EXPECT_FALSE(shown.at(0)->geometry().intersects(views.window().geometry()));

        pointerTo({1, 1});
        EXPECT_TRUE(shownTooltipWindows().isEmpty());
        EXPECT_TRUE(views.warnings().isEmpty()) << views.warningText();
    }
    platform::Timeline::install(nullptr);
}

TEST(UpdatePopupView, MandatoryCardListsAtMostThreePointsAndHasNoLater)
{
    ViewLoader views({QStringLiteral("Parlio.Update")});
    const QStringList points = UpdatePopupView::highlights(
        QStringLiteral("<ul><li>Un</li><li>Deux</li><li>Trois</li><li>Quatre</li></ul>"), 5);
    QQuickItem *popup = makePopup(views,
        {{QStringLiteral("version"), QStringLiteral("2.0")}, {QStringLiteral("mandatory"), true},
            {QStringLiteral("highlights"), points}});
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->width(), 340);
    EXPECT_FALSE(child(popup, "laterButton")->isVisible());
    EXPECT_EQ(child(popup, "mandatoryTitle")->property("text").toString(), u"Parlio 2.0");
    QQuickItem *list = child(popup, "keyPoints");
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(test_support::allNamed(list, QStringLiteral("keyPoint")).size(), 3);

    // With no key points only the header and the install button remain.
    popup->setProperty("highlights", QStringList());
    EXPECT_FALSE(list->isVisible());
}

// The mandatory card's header and button are drawn at their sizes with the half kept, not
// rounded to the next whole pixel.
TEST(UpdatePopupView, MandatoryCardTextsKeepTheirHalfPixelSizes)
{
    ViewLoader views({QStringLiteral("Parlio.Update")});
    QQuickItem *popup = makePopup(
        views, {{QStringLiteral("version"), QStringLiteral("2.0")}, {QStringLiteral("mandatory"), true}});
    ASSERT_TRUE(popup);
    const std::pair<const char *, double> sizes[]
        = {{"mandatoryTitle", 13.5}, {"mandatoryNote", 11.5}, {"mandatoryInstallLabel", 12.5}};
    for (const auto &[name, pixels] : sizes) {
        QQuickItem *line = child(popup, name);
        ASSERT_TRUE(line) << name;
        EXPECT_NEAR(test_support::drawnPixelSize(line), pixels, 0.01) << name;
    }
}

// Key points that wrap onto two lines or more get rows as high as their lines: no row covers the next, and
// the last one stays clear of the install button.
TEST(UpdatePopupView, TwoLineKeyPointsGetRowsOfTheirOwnHeight)
{
    ViewLoader views({QStringLiteral("Parlio.Update")});
    const QStringList points{
        QStringLiteral(
            "Les grosses mises à jour s'annoncent dès leur sortie, sans te couper dans ta dictée."),
        QStringLiteral("Nimbo retient tes mots difficiles d'une dictée à l'autre, même les noms propres."),
        QStringLiteral("Plus rapide : le texte arrive en moins d'une seconde, même sur un réseau lent."),
    };
    QQuickItem *popup = makePopup(views,
        {{QStringLiteral("version"), QStringLiteral("2.0")}, {QStringLiteral("mandatory"), true},
            {QStringLiteral("highlights"), points}});
    ASSERT_TRUE(popup);
    views.settle();
    const QList<QQuickItem *> texts = test_support::allNamed(popup, QStringLiteral("keyPointText"));
    ASSERT_EQ(texts.size(), 3);
    const auto box = [](const QQuickItem *item) {
        return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    };
    for (qsizetype i = 0; i < texts.size(); ++i) {
        EXPECT_GE(texts[i]->property("lineCount").toInt(), 2) << i;
        EXPECT_GE(texts[i]->height(), texts[i]->property("contentHeight").toReal()) << i;
        if (i + 1 < texts.size()) {
            EXPECT_LE(box(texts[i]).bottom(), box(texts[i + 1]).top()) << i;
        }
    }
    const QRectF install = box(child(popup, "mandatoryInstall"));
    EXPECT_LE(box(texts.last()).bottom() + 12, install.top() + 0.5);
    // The card holds it all: its height follows the rows.
    EXPECT_GE(popup->height(), popup->mapFromScene(install.bottomLeft()).y() + 14 + 10 - 0.5);
}

// The version and the key points come from the release feed: whatever tags they hold are
// shown as written, never drawn.
TEST(UpdatePopupView, TheFeedsTextsAreShownAsWritten)
{
    ViewLoader views({QStringLiteral("Parlio.Update")});
    for (const bool mandatory : {false, true}) {
        QQuickItem *popup = makePopup(views,
            {{QStringLiteral("version"), QStringLiteral("<b>9.0</b>")},
                {QStringLiteral("highlights"), QStringList{QStringLiteral("<img src=\"x.png\">Plus vite")}},
                {QStringLiteral("mandatory"), mandatory}});
        ASSERT_TRUE(popup);
        EXPECT_EQ(test_support::markupReaders(popup, QStringLiteral("<b>")), QStringList()) << mandatory;
        EXPECT_EQ(test_support::markupReaders(popup, QStringLiteral("<img")), QStringList()) << mandatory;
    }
}

// The pop-up floats like the pill: on every workspace, out of the task bars.
TEST(UpdatePopupPanel, FloatsOnEveryWorkspace)
{
    auto panels = std::make_unique<fakes::FakeFloatingPanels>();
    fakes::FakeFloatingPanels *floating = panels.get();
    platform::FloatingPanels::install(std::move(panels));
    const std::unique_ptr<UpdatePopup> popup = makeUpdatePopupPanel();
    popup->show(
        {QStringLiteral("9.0"), {}, false}, [] {}, [] {});
    EXPECT_TRUE(popup->isVisible());
    ASSERT_EQ(floating->floated.size(), 1);
    EXPECT_NE(floating->floated.first(), 0u);
    popup->hide();
    popup->show(
        {QStringLiteral("9.1"), {}, false}, [] {}, [] {});
    EXPECT_EQ(floating->floated.size(), 1); // once, before the window is first shown
    platform::FloatingPanels::install(nullptr);
}

} // namespace
