#include "look/engine_setup.h"
#include "look/theme.h"
#include "support/render/offscreen_render.h"

#include <QQmlEngine>
#include <QQuickItem>

#include <gtest/gtest.h>

namespace {

QString galleryFile()
{
    // The test folder of the source tree, as the build gives it (__FILE__ may be relative
    // when the compiler cache rewrites paths).
    return QStringLiteral(QT_TESTCASE_SOURCEDIR "/kit_gallery.qml");
}

struct GalleryCase {
    const char *mode;
    QColor background;
};

class KitGallery : public ::testing::TestWithParam<GalleryCase> { };

// Renders every member of the kit into the build tree (tests/look/renders/kit-<mode>.png),
// where a reviewer looks at it, and checks the render came out in the right appearance.
TEST_P(KitGallery, RendersTheKitInEachAppearance)
{
    look::Theme::setFrozen(true);
    QQmlEngine engine;
    look::prepareEngine(engine);
    test_render::OffscreenRenderer renderer(engine);
    QQuickItem *gallery = renderer.loadFile(galleryFile());
    ASSERT_TRUE(gallery) << renderer.errorString().toStdString();
    gallery->setProperty("mode", QString::fromUtf8(GetParam().mode));

    const QImage image = renderer.grab();
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.width(), 960);
    EXPECT_EQ(image.pixelColor(4, 4), GetParam().background);
    EXPECT_TRUE(test_render::writePng(image,
        test_render::rendersDir() + QStringLiteral("/kit-") + QString::fromUtf8(GetParam().mode)
            + QStringLiteral(".png")));
}

INSTANTIATE_TEST_SUITE_P(Appearances, KitGallery,
    ::testing::Values(GalleryCase{"night", QColor(0, 0, 0)}, GalleryCase{"day", QColor(245, 245, 247)}),
    [](const auto &info) { return std::string(info.param.mode); });

} // namespace
