#include "look/engine_setup.h"
#include "support/render/offscreen_render.h"

#include <QQmlEngine>
#include <QQuickItem>

#include <gtest/gtest.h>

namespace {

TEST(OffscreenRender, RendersAtTwiceTheSizeOnATransparentBackground)
{
    QQmlEngine engine;
    look::prepareEngine(engine);
    test_render::OffscreenRenderer renderer(engine);
    QQuickItem *item = renderer.load(R"(import QtQuick
Item {
    width: 100; height: 50
    Rectangle { x: 10; y: 10; width: 20; height: 20; color: "red" }
    Text { x: 40; y: 10; text: "Ag"; font.pixelSize: 20 }
})");
    ASSERT_TRUE(item) << renderer.errorString().toStdString();
    const QImage image = renderer.grab();
    ASSERT_EQ(image.size(), QSize(200, 100));
    EXPECT_EQ(image.devicePixelRatio(), 2.0);
    EXPECT_EQ(qAlpha(image.pixel(1, 1)), 0);
    // The square covers 20..60 device pixels.
    EXPECT_EQ(image.pixelColor(21, 21), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(58, 58), QColor(Qt::red));
    EXPECT_EQ(qAlpha(image.pixel(62, 62)), 0);
    EXPECT_TRUE(test_render::writePng(image, test_render::rendersDir() + QStringLiteral("/probe.png")));
}

} // namespace
