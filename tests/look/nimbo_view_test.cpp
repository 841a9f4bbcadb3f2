#include "look/appearance.h"
#include "look/engine_setup.h"
#include "look/mascot_drawing.h"
#include "look/nimbo_art.h"
#include "look/nimbo_view.h"
#include "look/palette.h"
#include "look/theme.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using look::NimboArt;
using look::NimboMood;

namespace {

class NimboViewShown : public ::testing::Test {
protected:
    NimboViewShown()
    {
        look::prepareEngine(engine);
        NimboArt::useFoldersForTesting(QStringList{art.path()});
    }
    ~NimboViewShown() override { NimboArt::useFoldersForTesting(std::nullopt); }

    // A black window of 100 × 100 holding one NimboView named "nimbo".
    std::unique_ptr<QQuickWindow> show(const QByteArray &view, const char *appearance = "night")
    {
        QQmlComponent component(&engine);
        component.setData(
            "import QtQuick\nimport Parlio.Look\nWindow { width: 100; height: 100; color: \"black\"\n"
            "  Appearance.forced: \""
                + QByteArray(appearance) + "\"\n" + view + "\n}",
            QUrl(QStringLiteral("file:///nimbo.qml")));
        std::unique_ptr<QObject> root(component.create());
        EXPECT_TRUE(root) << component.errorString().toStdString();
        auto *window = qobject_cast<QQuickWindow *>(root.get());
        if (!window)
            return nullptr;
        root.release();
        window->show();
        return std::unique_ptr<QQuickWindow>(window);
    }

    static void writePicture(const QString &path, QColor colour)
    {
        QImage image(50, 50, QImage::Format_ARGB32);
        image.fill(colour);
        ASSERT_TRUE(image.save(path, "PNG"));
    }

    QTemporaryDir art;
    QQmlEngine engine;
};

// The vector mascot drawn straight into an image, as the view should show it.
QImage expectedDrawing(NimboMood mood, bool blink)
{
    QImage image(100, 100, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter painter(&image);
    look::paintNimbo(painter, QPointF(0, 0), 100, mood, blink, nullptr);
    return image;
}

// The share of pixels that differ by more than a little.
double differing(const QImage &a, const QImage &b)
{
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    if (x.size() != y.size())
        return 1;
    int count = 0;
    for (int j = 0; j < x.height(); ++j) {
        for (int i = 0; i < x.width(); ++i) {
            const QColor p = x.pixelColor(i, j), q = y.pixelColor(i, j);
            if (std::abs(p.red() - q.red()) > 8 || std::abs(p.green() - q.green()) > 8
                || std::abs(p.blue() - q.blue()) > 8)
                ++count;
        }
    }
    return double(count) / (x.width() * x.height());
}

TEST_F(NimboViewShown, WithoutPicturesDrawsTheMoodsFace)
{
    for (const NimboMood mood :
        {NimboMood::content, NimboMood::inquiet, NimboMood::endormi, NimboMood::fier}) {
        for (const bool blink : {false, true}) {
            const QByteArray view = "NimboView { size: 100; mood: \"" + look::nimboMoodName(mood).toLatin1()
                + "\"; blink: " + (blink ? "true" : "false") + " }";
            auto window = show(view);
            ASSERT_TRUE(window);
            const QImage shown = window->grabWindow();
            EXPECT_LT(differing(shown, expectedDrawing(mood, blink)), 0.01) << view.toStdString();
            EXPECT_GT(
                differing(shown,
                    expectedDrawing(mood == NimboMood::fier ? NimboMood::content : NimboMood::fier, blink)),
                0.01);
        }
    }
}

TEST_F(NimboViewShown, AsleepIsFaded)
{
    auto window = show("NimboView { size: 100; mood: \"endormi\" }");
    ASSERT_TRUE(window);
    const QColor body = window->grabWindow().pixelColor(50, 35);
    const QColor full = look::NimboDrawing::nimbo.at(1);
    EXPECT_NEAR(body.red(), full.red() * 0.72, 3);
    EXPECT_NEAR(body.blue(), full.blue() * 0.72, 3);
}

TEST_F(NimboViewShown, ThePictureOfTheAppearanceWinsOverTheDrawing)
{
    writePicture(art.filePath(QStringLiteral("nimbo-nuit.png")), Qt::red);
    writePicture(art.filePath(QStringLiteral("nimbo-jour.png")), Qt::blue);
    auto night = show("NimboView { objectName: \"nimbo\"; size: 100; mood: \"fier\" }", "night");
    ASSERT_TRUE(night);
    EXPECT_EQ(night->grabWindow().pixelColor(50, 50), QColor(Qt::red));
    EXPECT_EQ(night->grabWindow().pixelColor(2, 2), QColor(Qt::red)) << "the picture fills the square";
    auto *view = night->findChild<look::NimboView *>(QStringLiteral("nimbo"));
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->dark());

    auto day = show("NimboView { size: 100; mood: \"endormi\" }", "day");
    ASSERT_TRUE(day);
    const QColor faded = day->grabWindow().pixelColor(50, 50);
    EXPECT_NEAR(faded.blue(), 255 * 0.72, 3) << "the day picture, faded while asleep";
    EXPECT_EQ(faded.red(), 0);
}

TEST_F(NimboViewShown, SwitchingTheAppearanceSwitchesThePicture)
{
    writePicture(art.filePath(QStringLiteral("nimbo-nuit.png")), Qt::red);
    writePicture(art.filePath(QStringLiteral("nimbo-jour.png")), Qt::blue);
    auto window = show("NimboView { size: 100 }", "night");
    ASSERT_TRUE(window);
    EXPECT_EQ(window->grabWindow().pixelColor(50, 50), QColor(Qt::red));
    look::Appearance::force(window.get(), look::Theme::Mode::Day);
    EXPECT_EQ(window->grabWindow().pixelColor(50, 50), QColor(Qt::blue));
}

TEST_F(NimboViewShown, AViewHiddenAtItsFirstFrameDrawsWhenItShows)
{
    auto window = show("Item { objectName: \"box\"; visible: false; width: 100; height: 100\n"
                       "  NimboView { objectName: \"nimbo\"; size: 100 } }");
    ASSERT_TRUE(window);
    auto *box = window->findChild<QQuickItem *>(QStringLiteral("box"));
    auto *view = window->findChild<look::NimboView *>(QStringLiteral("nimbo"));
    ASSERT_TRUE(box && view);
    const QImage hidden = window->grabWindow();
    // A change while hidden shows once the view does.
    view->setMoodName(QStringLiteral("fier"));
    window->grabWindow();
    box->setVisible(true);
    const QImage shown = window->grabWindow();
    EXPECT_LT(differing(shown, expectedDrawing(NimboMood::fier, false)), 0.01);
    EXPECT_GT(differing(shown, hidden), 0.1);
}

TEST_F(NimboViewShown, SizeIsTheImplicitSquareAndTheMascotIsCentred)
{
    auto window = show("NimboView { objectName: \"nimbo\"; size: 40; width: 100; height: 100 }");
    ASSERT_TRUE(window);
    auto *view = window->findChild<look::NimboView *>(QStringLiteral("nimbo"));
    ASSERT_TRUE(view);
    EXPECT_EQ(view->implicitWidth(), 40);
    EXPECT_EQ(view->implicitHeight(), 40);
    const QImage shown = window->grabWindow();
    EXPECT_EQ(shown.pixelColor(50, 45), look::NimboDrawing::nimbo.at(1)) << "body in the middle";
    EXPECT_EQ(shown.pixelColor(20, 50), QColor(Qt::black)) << "nothing outside the 40-point square";
    view->setMoodName(QStringLiteral("pas une humeur"));
    EXPECT_EQ(view->mood(), NimboMood::content);
    view->setMoodName(QStringLiteral("inquiet"));
    EXPECT_EQ(view->mood(), NimboMood::inquiet);
}

} // namespace

namespace {

// Every mood as views show it, on the night and the day window background, into the build
// tree for a person to look at (tests/look/renders/nimbo-views.png).
TEST_F(NimboViewShown, RendersEveryMoodOnBothGrounds)
{
    QQmlComponent component(&engine);
    component.setData(R"(
import QtQuick
import Parlio.Look
Window {
    width: 480; height: 260; color: "gray"
    Column {
        Repeater {
            model: ["night", "day"]
            Rectangle {
                required property string modelData
                Appearance.forced: modelData
                width: 480; height: 130; color: UI.bg
                Row {
                    anchors.centerIn: parent; spacing: 8
                    Repeater {
                        model: ["content", "inquiet", "endormi", "fier"]
                        NimboView { required property string modelData; required property int index; mood: modelData; size: index % 2 ? 110 : 72 }
                    }
                }
            }
        }
    }
}
)",
        QUrl(QStringLiteral("file:///views.qml")));
    std::unique_ptr<QObject> root(component.create());
    ASSERT_TRUE(root) << component.errorString().toStdString();
    auto *window = qobject_cast<QQuickWindow *>(root.get());
    ASSERT_TRUE(window);
    window->show();
    const QImage shown = window->grabWindow();
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/renders");
    QDir().mkpath(dir);
    EXPECT_TRUE(shown.save(dir + QStringLiteral("/nimbo-views.png")));
    EXPECT_EQ(shown.pixelColor(2, 2), look::UI::bg().night);
    EXPECT_EQ(shown.pixelColor(2, 132), look::UI::bg().day);
}

} // namespace
