// The pill's screen watch: a change of a screen's resolution or work area counts as much as a
// screen coming or going.
#include "look/screen_watch.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

TEST(ScreenWatch, AScreensGeometryOrWorkAreaChangeIsAChange)
{
    QScreen *screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    ScreenWatch watch;
    QSignalSpy changes(&watch, &ScreenWatch::changed);
    // What the platform reports when the resolution changes, and when a panel is resized.
    Q_EMIT screen->geometryChanged(QRect(0, 0, 1280, 720));
    EXPECT_EQ(changes.size(), 1);
    Q_EMIT screen->availableGeometryChanged(QRect(0, 32, 1280, 688));
    EXPECT_EQ(changes.size(), 2);
    Q_EMIT qGuiApp->primaryScreenChanged(screen);
    EXPECT_EQ(changes.size(), 3);
}

} // namespace
