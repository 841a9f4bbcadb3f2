/*
 * Tests FloatingNimbo, a picture item that rises and falls, and HeroNimbo as shown in a real QML
 * window. The first test drives a FloatingNimbo alone, waiting in real time with QTest::qWait. The
 * HeroShown fixture prepares a QML engine and points NimboArt at a temporary folder holding a red
 * night picture and a blue day one. Its show() builds a black window forced to the night
 * appearance around the given QML text. The tests then grab the window and check the colour or
 * position of single pixels.
 */
#include "look/appearance.h"
#include "look/engine_setup.h"
#include "look/nimbo_art.h"
#include "look/nimbo_floating.h"
#include "look/nimbo_hero.h"
#include "look/theme.h"
#include "look/voice_pulse.h"

#include "app/model/overlay_model.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using look::FloatingNimbo;

namespace {

// A solid picture, so any pixel of it, once shown unscaled or scaled, has the same colour.
QImage filled(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// Setting the image and floats again while bobbing must not restart the motion. After a further
// 300 ms the lift must still be above the first reading, yet not above 8 points. Turning floats
// off both stops the motion and puts the lift back at 0 at once.
TEST(FloatingNimbo, BobsUpFromRestAndUpdatesDoNotRestartIt)
{
    FloatingNimbo view;
    view.setSize(QSizeF(100, 100));
    view.setImage(filled(QSize(10, 10), Qt::red));
    EXPECT_FALSE(view.bobbing());
    view.setFloats(true);
    EXPECT_TRUE(view.bobbing());
    QTest::qWait(300);
    const qreal first = view.lift();
    EXPECT_GT(first, 0) << "rises first";
    for (int i = 0; i < 20; ++i) {
        view.setImage(filled(QSize(10, 10), i % 2 ? Qt::red : Qt::blue));
        view.setFloats(true);
    }
    QTest::qWait(300);
    EXPECT_GT(view.lift(), first) << "still the first rise, not started again";
    EXPECT_LE(view.lift(), 8);
    view.setFloats(false);
    EXPECT_FALSE(view.bobbing());
    EXPECT_EQ(view.lift(), 0) << "back at rest";
}

class HeroShown : public ::testing::Test {
protected:
    // The folders are set before the pictures are written. This works because nothing is looked up
    // until a hero is shown.
    HeroShown()
    {
        look::prepareEngine(engine);
        look::NimboArt::useFoldersForTesting(QStringList{art.path()});
        filled(QSize(40, 40), Qt::red).save(art.filePath(QStringLiteral("nimbo-nuit.png")));
        filled(QSize(40, 40), Qt::blue).save(art.filePath(QStringLiteral("nimbo-jour.png")));
    }
    ~HeroShown() override { look::NimboArt::useFoldersForTesting(std::nullopt); }

    // A black window, `side` points square and drawn night, holding `content`.
    std::unique_ptr<QQuickWindow> show(const QByteArray &content, int side = 100)
    {
        const QByteArray size = QByteArray::number(side);
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport Parlio.Look\nWindow { width: " + size + "; height: " + size
                + "; color: \"black\"\n  Appearance.forced: \"night\"\n" + content + "\n}",
            QUrl(QStringLiteral("file:///hero.qml")));
        std::unique_ptr<QObject> root(component.create());
        EXPECT_TRUE(root) << component.errorString().toStdString();
        auto *window = qobject_cast<QQuickWindow *>(root.release());
        if (window)
            window->show();
        return std::unique_ptr<QQuickWindow>(window);
    }

    // Members are destroyed in reverse order, so the engine goes before the temporary folder.
    QTemporaryDir art;
    QQmlEngine engine;
};

TEST_F(HeroShown, ShowsThePictureOfItsAppearanceAndSwitchesWithIt)
{
    look::Theme::setFrozen(true); // still: no bobbing under the probe
    auto window = show("HeroNimbo { objectName: \"hero\"; size: 100 }");
    ASSERT_TRUE(window);
    auto *hero = window->findChild<look::HeroNimbo *>(QStringLiteral("hero"));
    ASSERT_TRUE(hero);
    EXPECT_TRUE(hero->dark());
    EXPECT_FALSE(hero->floating());
    // (50, 50) is the window's centre, inside the 100-point hero, so it shows the night picture's
    // red.
    EXPECT_EQ(window->grabWindow().pixelColor(50, 50), QColor(Qt::red));
    look::Appearance::force(window.get(), look::Theme::Mode::Day);
    EXPECT_FALSE(hero->dark());
    EXPECT_EQ(window->grabWindow().pixelColor(50, 50), QColor(Qt::blue));
}

// The pulse is set to listening before the window is made, so the hero has its mouth from the
// start. At x 95 the middle bar is dark. At night, y 105 falls inside the bar (103…118) and y 122
// below it, on red. By day the bar moves to 109…124, so y 105 shows blue and y 122 is dark.
TEST_F(HeroShown, TheMouthSitsLowerOnTheDayPicture)
{
    look::Theme::setFrozen(true); // still: the mouth at time 0, no bobbing
    OverlayModel overlay;
    look::VoicePulse pulse{nullptr};
    pulse.follow(overlay);
    overlay.setPhase(OverlayModel::Phase::listening());
    QCoreApplication::processEvents();
    auto window = show("HeroNimbo { objectName: \"hero\"; size: 200 }", 200);
    ASSERT_TRUE(window);
    auto *hero = window->findChild<look::HeroNimbo *>(QStringLiteral("hero"));
    ASSERT_TRUE(hero);
    hero->setPulse(&pulse);
    ASSERT_TRUE(hero->mouthShown());
    // The middle bar spans about y 103…118 on the night picture and 109…124 on the day one.
    const QImage night = window->grabWindow();
    EXPECT_LT(night.pixelColor(95, 105).lightness(), 40);
    EXPECT_EQ(night.pixelColor(95, 122), QColor(Qt::red));
    look::Appearance::force(window.get(), look::Theme::Mode::Day);
    const QImage day = window->grabWindow();
    const QString renders = QCoreApplication::applicationDirPath() + QStringLiteral("/renders");
    QDir().mkpath(renders);
    // These grabs are saved for a person to look at; no check reads them back.
    night.save(renders + QStringLiteral("/nimbo-hero-listening-night.png"));
    day.save(renders + QStringLiteral("/nimbo-hero-listening-day.png"));
    EXPECT_EQ(day.pixelColor(95, 105), QColor(Qt::blue));
    EXPECT_LT(day.pixelColor(95, 122).lightness(), 60);
}

// A 50 × 25 picture in a 100 × 100 item keeps its 2:1 shape, so it is shown 100 × 50, from y 25 to
// 75. The centre is green, and y 10 shows the window's black.
TEST_F(HeroShown, FloatingPictureKeepsItsProportions)
{
    auto window = show("FloatingNimbo { objectName: \"f\"; width: 100; height: 100 }");
    ASSERT_TRUE(window);
    auto *view = window->findChild<FloatingNimbo *>(QStringLiteral("f"));
    ASSERT_TRUE(view);
    view->setImage(filled(QSize(50, 25), Qt::green));
    const QImage shown = window->grabWindow();
    EXPECT_EQ(shown.pixelColor(50, 50), QColor(Qt::green));
    EXPECT_EQ(shown.pixelColor(50, 10), QColor(Qt::black)) << "a wide picture leaves bands above and below";
}

// The bob moves the picture 8 points in 2.5 s, a few hundredths of a pixel per frame: the
// window is drawn again only when the picture reaches another whole device pixel, not at
// every frame of the motion.
TEST_F(HeroShown, TheFloatingPictureRedrawsTheWindowOnlyAtWholePixels)
{
    auto window = show("FloatingNimbo { objectName: \"f\"; width: 100; height: 100 }");
    ASSERT_TRUE(window);
    auto *view = window->findChild<FloatingNimbo *>(QStringLiteral("f"));
    ASSERT_TRUE(view);
    view->setImage(filled(QSize(10, 10), Qt::green));
    // The picture is the item's first child. Its y is read below as the position actually drawn.
    ASSERT_FALSE(view->childItems().isEmpty());
    const QQuickItem *picture = view->childItems().constFirst();
    QTest::qWait(100); // the first frames are drawn

    // Only frames swapped after the bob starts are counted; the 100 ms wait above lets the first
    // drawing finish.
    int frames = 0;
    QObject::connect(window.get(), &QQuickWindow::frameSwapped, window.get(), [&] { ++frames; });
    const qreal pixel = window->effectiveDevicePixelRatio();
    view->setFloats(true);
    QTest::qWait(1200);
    const qreal drawnAt = picture->y();
    // About 4 points up after 1.2 s (eased from rest): a frame per pixel, not 60 a second.
    EXPECT_GT(view->lift(), 1.0);
    EXPECT_LT(frames, 12) << "frames drawn while the picture rose " << view->lift() << " points";
    EXPECT_LT(drawnAt, 0) << "the picture rose";
    // The drawn offset times the device pixel ratio must be a whole number. For example, at ratio
    // 1 a lift of 4.3 points gives a picture at y −4, within the half-pixel bound checked next.
    EXPECT_DOUBLE_EQ(drawnAt * pixel, std::round(drawnAt * pixel)) << "on a whole device pixel";
    EXPECT_LE(std::abs(-drawnAt - view->lift()), 0.5 / pixel) << "the nearest pixel to the motion";
}

} // namespace
