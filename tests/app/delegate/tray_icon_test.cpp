// The tray icon: its silhouette follows the desktop's light/dark preference, and its menu
// is filled each time it is about to open.
#include "app/delegate/tray_icon.h"

#include "fakes/fake_desktop_color_scheme.h"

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
    TrayIcon tray(scheme, [](QMenu &) {});
    EXPECT_EQ(tray.shade(), look::TrayShade::dark);
    EXPECT_LT(inkLightness(tray.icon().icon()), 0.4);

    scheme.set(Preference::Dark);
    EXPECT_EQ(tray.shade(), look::TrayShade::light);
    EXPECT_GT(inkLightness(tray.icon().icon()), 0.6);

    scheme.set(Preference::Light);
    EXPECT_EQ(tray.shade(), look::TrayShade::dark);
}

TEST(TrayIcon, MenuIsFilledAtEveryOpeningAndIsTheIconsMenu)
{
    fakes::FakeDesktopColorScheme scheme;
    int fills = 0;
    TrayIcon tray(scheme, [&](QMenu &menu) {
        ++fills;
        menu.clear();
        menu.addAction(QStringLiteral("ouverture %1").arg(fills));
    });
    EXPECT_EQ(tray.icon().contextMenu(), &tray.menu());
    EXPECT_TRUE(tray.menu().actions().isEmpty());
    Q_EMIT tray.menu().aboutToShow();
    Q_EMIT tray.menu().aboutToShow();
    EXPECT_EQ(fills, 2);
    ASSERT_EQ(tray.menu().actions().size(), 1);
    EXPECT_EQ(tray.menu().actions().first()->text(), QStringLiteral("ouverture 2"));
    EXPECT_EQ(tray.icon().toolTip(), QStringLiteral("Parlio"));
}

} // namespace
