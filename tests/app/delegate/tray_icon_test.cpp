// The tray icon: its silhouette follows the desktop's light/dark preference, and its menu
// holds the items of the current state at all times.
#include "app/delegate/tray_icon.h"

#include "fakes/fake_desktop_color_scheme.h"

#include "menu_listing.h"

#include <QCoreApplication>
#include <QPointer>

#include <gtest/gtest.h>

namespace {

using Preference = platform::DesktopColorScheme::Preference;

// The mean lightness (0..1) of the icon's visible pixels at 22 px.
double inkLightness(const QIcon &icon)
{
    const QImage image = icon.pixmap(22, 22).toImage().convertToFormat(QImage::Format_ARGB32);
    double sum = 0;
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor color = image.pixelColor(x, y);
            if (color.alpha() > 200) {
                sum += color.lightnessF();
                ++count;
            }
        }
    }
    return count ? sum / count : -1;
}

TEST(TrayIcon, SilhouetteIsLightOnADarkDesktopAndDarkOtherwise)
{
    fakes::FakeDesktopColorScheme scheme(Preference::None);
    TrayIcon tray(
        scheme, [] { return StatusMenuState(); }, [](MenuAction, const QString &) {});
    EXPECT_EQ(tray.shade(), look::TrayShade::dark);
    EXPECT_LT(inkLightness(tray.icon().icon()), 0.4);

    scheme.set(Preference::Dark);
    EXPECT_EQ(tray.shade(), look::TrayShade::light);
    EXPECT_GT(inkLightness(tray.icon().icon()), 0.6);

    scheme.set(Preference::Light);
    EXPECT_EQ(tray.shade(), look::TrayShade::dark);
}

// A StatusNotifier host reads the exported menu without announcing that it opens it, so the
// items must be there from the start and follow the state without any opening.
TEST(TrayIcon, MenuHoldsItsItemsFromTheStartAndFollowsTheStateWithoutOpening)
{
    fakes::FakeDesktopColorScheme scheme;
    StatusMenuState state;
    int reads = 0;
    TrayIcon tray(
        scheme,
        [&] {
            ++reads;
            return state;
        },
        [](MenuAction, const QString &) {});
    EXPECT_EQ(tray.icon().contextMenu(), &tray.menu());
    EXPECT_EQ(tray.icon().toolTip(), QStringLiteral("Parlio"));
    ASSERT_NE(menuItem(tray.menu(), QStringLiteral("Quitter Parlio")), nullptr);
    EXPECT_EQ(menuItem(tray.menu(), QStringLiteral("Ouvrir Parlio…")), nullptr);

    state.signedIn = true;
    state.hotkeyHint = QStringLiteral("Ctrl droite");
    tray.refreshSoon();
    tray.refreshSoon();
    EXPECT_EQ(menuItem(tray.menu(), QStringLiteral("Ouvrir Parlio…")), nullptr) << "not before the next turn";
    const int before = reads;
    QCoreApplication::processEvents();
    EXPECT_EQ(reads, before + 1) << "two requests, one reading";
    EXPECT_NE(menuItem(tray.menu(), QStringLiteral("Ouvrir Parlio…")), nullptr);
    EXPECT_TRUE(
        menuListing(tray.menu()).contains(QStringLiteral("Maintiens Ctrl droite, parle, relâche [inactif]")));

    state.showPill = false;
    tray.refresh();
    EXPECT_TRUE(menuListing(tray.menu()).contains(QStringLiteral("[ ] Afficher Nimbo à l'écran")));
}

// A host keeps the ids of the items it read: reading an unchanged state keeps them, and the
// XEmbed tray's own opening still brings a change in.
TEST(TrayIcon, UnchangedStateKeepsTheItemsAndOpeningReadsTheStateAgain)
{
    fakes::FakeDesktopColorScheme scheme;
    StatusMenuState state;
    TrayIcon tray(
        scheme, [&] { return state; }, [](MenuAction, const QString &) {});
    QPointer<QAction> quit = menuItem(tray.menu(), QStringLiteral("Quitter Parlio"));
    ASSERT_FALSE(quit.isNull());
    tray.refresh();
    Q_EMIT tray.menu().aboutToShow();
    EXPECT_EQ(quit.data(), menuItem(tray.menu(), QStringLiteral("Quitter Parlio")));

    state.signedIn = true;
    Q_EMIT tray.menu().aboutToShow();
    EXPECT_TRUE(quit.isNull());
    EXPECT_NE(menuItem(tray.menu(), QStringLiteral("Réglages…")), nullptr);
}

// Choosing an item reaches the action, and the menu may be rebuilt right after.
TEST(TrayIcon, ChoosingAnItemCallsItsAction)
{
    fakes::FakeDesktopColorScheme scheme;
    StatusMenuState state;
    QList<MenuAction> chosen;
    TrayIcon tray(
        scheme, [&] { return state; },
        [&](MenuAction action, const QString &) {
            chosen.append(action);
            state.signedIn = true;
            tray.refreshSoon();
        });
    menuItem(tray.menu(), QStringLiteral("Quitter Parlio"))->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(chosen, QList<MenuAction>{MenuAction::quit});
    EXPECT_NE(menuItem(tray.menu(), QStringLiteral("Réglages…")), nullptr);
}

} // namespace
