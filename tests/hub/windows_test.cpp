#include "hub/hub_window.h"
#include "hub/window_frame_memory.h"
#include "hub/window_presence.h"
#include "hub/window_sizes.h"
#include "settings/settings_window.h"
#include "store/defaults.h"
#include "store/prefs.h"

#include <QGuiApplication>
#include <QPointer>
#include <QQuickItem>
#include <QScreen>
#include <QTest>
#include <QtMath>
#include <gtest/gtest.h>

using hub::HubWindow;
using hub::SettingsWindow;
using hub::WindowFrameMemory;
using hub::WindowPresence;

namespace {

class WindowsTest : public ::testing::Test {
protected:
    void TearDown() override { hub::releaseWindows(); }

    static QSize expected(QSizeF size) { return {qRound(size.width()), qRound(size.height())}; }
    static QSizeF available() { return QGuiApplication::primaryScreen()->availableGeometry().size(); }
    // Centred on the screen, to the pixel that integer halves allow.
    static void expectCentred(const QWindow &window)
    {
        const QPoint offset
            = window.geometry().center() - QGuiApplication::primaryScreen()->availableGeometry().center();
        EXPECT_LE(offset.manhattanLength(), 2) << offset.x() << "," << offset.y();
    }
};

TEST_F(WindowsTest, HubWindowIsSizedForTheScreenAndCentred)
{
    HubWindow::shared().show();
    QQuickWindow *window = HubWindow::shared().window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->title(), QStringLiteral("Parlio"));
    EXPECT_EQ(window->size(), expected(hub::hubWindowSize(available())));
    expectCentred(*window);
    EXPECT_TRUE(WindowPresence::shared().regular());
}

// A closed window keeps no drawing buffer or scene graph: it is dropped, and the next show()
// hosts the same view, with its state, in a new window that opens where the last one was.
TEST_F(WindowsTest, ClosedWindowIsDroppedAndTheSameViewReopensWhereItWas)
{
    HubWindow::shared().show();
    QPointer<QQuickWindow> window = HubWindow::shared().window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.data()));
    QQuickItem *root = HubWindow::shared().rootItem();
    ASSERT_NE(root, nullptr);
    root->setProperty("parlioTestMark", 7);
    const QRect moved(16, 18, 1100, 730);
    window->setGeometry(moved);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->geometry() == moved; }));

    window->close();
    EXPECT_FALSE(window->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }));
    EXPECT_EQ(HubWindow::shared().window(), nullptr);
    EXPECT_EQ(root->window(), nullptr);

    HubWindow::shared().show();
    QQuickWindow *reopened = HubWindow::shared().window();
    ASSERT_NE(reopened, nullptr);
    EXPECT_TRUE(reopened->isVisible());
    EXPECT_EQ(HubWindow::shared().rootItem(), root);
    EXPECT_EQ(root->property("parlioTestMark").toInt(), 7);
    EXPECT_EQ(root->window(), reopened);
    EXPECT_EQ(reopened->geometry(), moved);
    EXPECT_EQ(reopened->minimumSize(), QSize(900, 720));
    ASSERT_TRUE(QTest::qWaitFor([&] { return root->size() == QSizeF(moved.size()); }));
    EXPECT_TRUE(WindowPresence::shared().regular());
}

TEST_F(WindowsTest, ShowRightAfterCloseKeepsTheWindow)
{
    HubWindow::shared().show();
    QPointer<QQuickWindow> window = HubWindow::shared().window();
    window->close();
    HubWindow::shared().show();
    QTest::qWait(0);
    ASSERT_FALSE(window.isNull());
    EXPECT_EQ(HubWindow::shared().window(), window.data());
    EXPECT_TRUE(window->isVisible());
}

TEST_F(WindowsTest, HubWindowHostsTheRootViewWithItsMinimumSize)
{
    HubWindow::shared().show();
    QQuickWindow *window = HubWindow::shared().window();
    QQuickItem *root = HubWindow::shared().rootItem();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->window(), window);
    EXPECT_EQ(root->size(), QSizeF(window->size()));
    // The sign-in gate shows first and asks for 900 x 720.
    EXPECT_EQ(window->minimumSize(), QSize(900, 720));
}

TEST_F(WindowsTest, HubWindowReopensWhereTheUserLeftIt)
{
    const QRect left(30, 40, 1000, 700);
    WindowFrameMemory::save(HubWindow::frameName(), left);
    HubWindow::shared().show();
    EXPECT_EQ(HubWindow::shared().window()->geometry(), left);
}

TEST_F(WindowsTest, FrameOffEveryScreenIsNotRestored)
{
    WindowFrameMemory::save(HubWindow::frameName(), QRect(20000, 20000, 1000, 700));
    HubWindow::shared().show();
    expectCentred(*HubWindow::shared().window());
}

TEST_F(WindowsTest, MovedFrameIsKeptWhenTheWindowCloses)
{
    HubWindow::shared().show();
    QQuickWindow *window = HubWindow::shared().window();
    const QRect moved(12, 14, 1100, 720);
    window->setGeometry(moved);
    window->close();
    EXPECT_EQ(WindowFrameMemory::saved(HubWindow::frameName()), moved);
}

struct FrameTextCase {
    const char *text;
};

class UnreadableFrame : public WindowsTest, public ::testing::WithParamInterface<FrameTextCase> { };

TEST_P(UnreadableFrame, CountsAsNoFrame)
{
    Prefs::standard().setValue(HubWindow::frameName(), QString::fromUtf8(GetParam().text));
    EXPECT_EQ(WindowFrameMemory::saved(HubWindow::frameName()), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Texts, UnreadableFrame,
    ::testing::Values(FrameTextCase{""}, FrameTextCase{"1 2 3"}, FrameTextCase{"1 2 3 4 5"},
        FrameTextCase{"a 2 300 400"}, FrameTextCase{"0 0 0 400"}, FrameTextCase{"0 0 300 -4"}));

TEST_F(WindowsTest, SettingsWindowOpensOnTheGeneralSection)
{
    SettingsWindow::shared().show();
    QQuickWindow *window = SettingsWindow::shared().window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->title(), QStringLiteral("Réglages"));
    EXPECT_EQ(window->size(), expected(hub::settingsWindowSize(available())));
    EXPECT_FALSE(window->flags().testFlag(Qt::WindowMinimizeButtonHint));
    QQuickItem *root = SettingsWindow::shared().rootItem();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->property("initial").toString(), QStringLiteral("general"));

    SettingsWindow::shared().show();
    EXPECT_EQ(SettingsWindow::shared().window(), window);
}

TEST_F(WindowsTest, SettingsWindowRefusesToBeMadeSmallerThanItsPage)
{
    SettingsWindow::shared().show();
    QQuickWindow *window = SettingsWindow::shared().window();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // What the page asks for is what bounds the window.
    QQuickItem *root = SettingsWindow::shared().rootItem();
    const QSize page(qCeil(root->implicitWidth()), qCeil(root->implicitHeight()));
    EXPECT_EQ(window->minimumSize(), page);

    window->resize(500, 300);
    QTest::qWait(50);
    EXPECT_GE(window->width(), page.width());
    EXPECT_GE(window->height(), page.height());
    EXPECT_GE(root->width(), page.width());
    EXPECT_GE(root->height(), page.height());

    // Larger is fine.
    window->resize(1000, 900);
    QTest::qWait(50);
    EXPECT_EQ(window->size(), QSize(1000, 900));
}

TEST_F(WindowsTest, ApplicationStaysRegularUntilTheLastTitledWindowCloses)
{
    HubWindow::shared().show();
    SettingsWindow::shared().show();
    ASSERT_TRUE(WindowPresence::shared().regular());

    HubWindow::shared().window()->close();
    EXPECT_TRUE(WindowPresence::shared().regular());

    SettingsWindow::shared().window()->close();
    EXPECT_FALSE(WindowPresence::shared().regular());
}

TEST_F(WindowsTest, FramelessPanelsDoNotKeepTheApplicationRegular)
{
    QWindow panel;
    panel.setFlags(Qt::Tool | Qt::FramelessWindowHint);
    panel.show();
    HubWindow::shared().show();
    HubWindow::shared().window()->close();
    EXPECT_FALSE(WindowPresence::shared().regular());
}

} // namespace
