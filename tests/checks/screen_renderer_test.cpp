#include "checks/screen_renderer.h"

#include "look/engine_setup.h"
#include "look/theme.h"

#include <QColor>
#include <QDir>
#include <QImage>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using checks::ScreenRenderer;
using checks::ViewRecipe;

const ViewRecipe redBlock{QStringLiteral("QtQuick"), QStringLiteral("Rectangle"),
    {{QStringLiteral("color"), QStringLiteral("#ff0000")}, {QStringLiteral("implicitWidth"), 50},
        {QStringLiteral("implicitHeight"), 20}}};

class ScreenRendererTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // As in the generator's run: software drawing, no graphics device.
        static const bool software = (QQuickWindow::setGraphicsApi(QSGRendererInterface::Software), true);
        Q_UNUSED(software);
        look::prepareEngine(engine_);
        look::Theme::setPreviewMode(look::Theme::Mode::Night);
    }
    QImage written(const QString &file)
    {
        renderer_.finish();
        return QImage(QDir(out_.path()).filePath(file));
    }

    QQmlEngine engine_;
    QTemporaryDir out_;
    ScreenRenderer renderer_{engine_, out_.path()};
};

TEST(ScreenRendererNames, PngIsAppendedUnlessAlreadyThere)
{
    EXPECT_EQ(ScreenRenderer::fileName(QStringLiteral("17-connexion")), QStringLiteral("17-connexion.png"));
    EXPECT_EQ(ScreenRenderer::fileName(QStringLiteral("pill.png")), QStringLiteral("pill.png"));
}

TEST_F(ScreenRendererTest, ShootFramesTheViewAtTheGivenSize)
{
    renderer_.shoot(QStringLiteral("block"), redBlock, {120, 80});
    const QImage image = written(QStringLiteral("block.png"));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(120, 80));
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(119, 79), QColor(Qt::red));
}

TEST_F(ScreenRendererTest, ACentredShotLeavesTheRunBackgroundAroundTheFrame)
{
    renderer_.shootCentred(QStringLiteral("centred"), redBlock, {200, 100}, {100, 50});
    const QImage image = written(QStringLiteral("centred.png"));
    ASSERT_EQ(image.size(), QSize(200, 100));
    EXPECT_EQ(image.pixelColor(100, 50), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(51, 26), QColor(Qt::red));
    EXPECT_NE(image.pixelColor(10, 10), QColor(Qt::red));
    // Night: the window background is dark.
    EXPECT_LT(image.pixelColor(10, 10).lightnessF(), 0.3);
}

TEST_F(ScreenRendererTest, TheImageRouteInsetsTheViewAndDoublesItsPixels)
{
    renderer_.renderImage(QStringLiteral("image"), redBlock);
    const QImage image = written(QStringLiteral("image.png"));
    ASSERT_EQ(image.size(), QSize((50 + 24) * 2, (20 + 24) * 2));
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(image.pixelColor(23, 23).alpha(), 0);
    EXPECT_EQ(image.pixelColor(24, 24), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(74 * 2 - 25, 44 * 2 - 25), QColor(Qt::red));
}

TEST_F(ScreenRendererTest, AViewThatCannotBeMadeLeavesNoFile)
{
    renderer_.shoot(
        QStringLiteral("broken"), {QStringLiteral("QtQuick"), QStringLiteral("NoSuchView"), {}}, {50, 50});
    renderer_.finish();
    EXPECT_FALSE(QFile::exists(QDir(out_.path()).filePath(QStringLiteral("broken.png"))));
}

TEST_F(ScreenRendererTest, AnUnwritableFolderIsSilentlySkipped)
{
    ScreenRenderer nowhere(engine_, out_.path() + QStringLiteral("/missing/deeper"));
    nowhere.shoot(QStringLiteral("lost"), redBlock, {20, 20});
    nowhere.finish();
    EXPECT_FALSE(QDir(out_.path() + QStringLiteral("/missing")).exists());
}

} // namespace
