/*
 * Tests CountUp, which moves a progress value from 0 to 1 along an easing curve over a set
 * duration, reading time from the pinned animation clock. The fixture pins the clock at 100 s and
 * sets a 2 s duration. Each `at()` moves the pinned time and then advances one frame, so progress
 * only changes when a frame is advanced. The tests also cover a frozen theme jumping straight to
 * 1, the curve itself, and a QML figure bound to the progress.
 */
#include "look/count_up.h"
#include "look/engine_setup.h"
#include "look/theme.h"
#include "platform/animation_clock.h"

#include <QQmlComponent>
#include <QQmlEngine>

#include <gtest/gtest.h>

#include <memory>

using look::CountUp;

namespace {

// The count runs on the moving pictures' clock, held at each moment the test names.
struct Counting : ::testing::Test {
    Counting()
    {
        platform::AnimationClock::pin(100);
        count.setDuration(2);
    }
    // Unpins the clock so that later tests run on real time again.
    ~Counting() override { platform::AnimationClock::pin(std::nullopt); }
    void at(double seconds)
    {
        platform::AnimationClock::pin(seconds);
        count.advanceFrame();
    }
    CountUp count;
};

TEST_F(Counting, EasesOutFromZeroToOneThenFinishes)
{
    count.start();
    EXPECT_EQ(count.progress(), 0);
    at(101);
    // At 101 s, 1 s of 2 s has passed, so t = 0.5 and progress is 1 - (1 - 0.5)³ = 0.875.
    EXPECT_DOUBLE_EQ(count.progress(), 1 - 0.125) << "half the time: 1 - 0.5³";
    at(101.5);
    // At 101.5 s, t = 0.75, so 1 - 0.25³.
    EXPECT_DOUBLE_EQ(count.progress(), 1 - 0.25 * 0.25 * 0.25);
    // 0.02 s past the end, progress is held at 1, but the count is not yet finished.
    at(102.02);
    EXPECT_DOUBLE_EQ(count.progress(), 1);
    EXPECT_FALSE(count.finished()) << "finished only 0.05 s after the end";
    at(102.06);
    EXPECT_TRUE(count.finished());
    EXPECT_DOUBLE_EQ(count.progress(), 1);
}

TEST_F(Counting, FrozenShowsTheFinalValueAtOnce)
{
    look::Theme::setFrozen(true);
    count.start();
    EXPECT_DOUBLE_EQ(count.progress(), 1);
}

TEST(CountUp, EasingCurve)
{
    EXPECT_DOUBLE_EQ(CountUp::eased(0), 0);
    EXPECT_DOUBLE_EQ(CountUp::eased(1), 1);
    // Inputs above 1 are held at 1.
    EXPECT_DOUBLE_EQ(CountUp::eased(2), 1);
    EXPECT_GT(CountUp::eased(0.2), 0.2) << "fast start";
}

TEST(CountUp, QmlBindsAFigureToItsProgress)
{
    // With the theme frozen the count is already at 1 when created, so shown = round(1234 × 1) =
    // 1234.
    look::Theme::setFrozen(true);
    QQmlEngine engine;
    look::prepareEngine(engine);
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Parlio.Look\nItem {\n"
                      "  property int shown: Math.round(1234 * count.progress)\n"
                      "  CountUp { id: count; duration: 0.8 }\n}",
        QUrl(QStringLiteral("file:///count.qml")));
    std::unique_ptr<QObject> root(component.create());
    ASSERT_TRUE(root) << component.errorString().toStdString();
    EXPECT_EQ(root->property("shown").toInt(), 1234);
}

} // namespace
