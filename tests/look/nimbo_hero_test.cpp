/*
 * Tests how HeroNimbo reacts to the dictation phases that OverlayModel reports through VoicePulse.
 * It covers voice-driven widening while listening, when the hero floats, one spring jump per
 * finished dictation, the talking-bar mouth and where it sits, the sharing of the drawn faces, and
 * the spring function itself. HeroFixture pins platform::AnimationClock, so motion is computed at
 * instants the test names. Its at() moves that clock and calls advanceFrame. Every phase or level
 * change is followed by processEvents, so any queued update reaches the pulse and hero before the
 * checks.
 */
#include "look/engine_setup.h"
#include "look/nimbo_art.h"
#include "look/nimbo_floating.h"
#include "look/nimbo_hero.h"
#include "look/nimbo_hero_mouth.h"
#include "look/nimbo_spring.h"
#include "look/theme.h"
#include "look/voice_pulse.h"
#include "platform/animation_clock.h"

#include "app/model/overlay_model.h"
#include "support/render/offscreen_render.h"

#include <QCoreApplication>
#include <QImage>
#include <QQmlEngine>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using look::HeroNimbo;
using look::VoicePulse;
using Phase = OverlayModel::Phase;

namespace {

class HeroFixture : public ::testing::Test {
protected:
    // The pulse follows the overlay, and the clock is pinned at 1000, before the hero is given the
    // pulse.
    HeroFixture()
    {
        pulse.follow(overlay);
        platform::AnimationClock::pin(clock);
        hero.setPulse(&pulse);
        hero.setSize(100);
    }

    void setPhase(const Phase &phase)
    {
        overlay.setPhase(phase);
        QCoreApplication::processEvents();
    }
    void setLevel(double level)
    {
        overlay.setLevel(level);
        QCoreApplication::processEvents();
    }
    // Unpins the clock so later tests get the moving clock again.
    ~HeroFixture() override { platform::AnimationClock::pin(std::nullopt); }
    // The hero runs on the moving pictures' clock, held at each moment the test names.
    void at(double seconds)
    {
        clock = seconds;
        platform::AnimationClock::pin(seconds);
        hero.advanceFrame();
    }

    double clock = 1000;
    OverlayModel overlay;
    VoicePulse pulse{nullptr};
    HeroNimbo hero;
};

struct ScaleCase {
    bool listening;
    double level;
    double x;
    double y;
};

class HeroVoiceScale : public HeroFixture, public ::testing::WithParamInterface<ScaleCase> { };

TEST_P(HeroVoiceScale, WidensAndFlattensWithTheVoiceWhileListening)
{
    const ScaleCase c = GetParam();
    setPhase(c.listening ? Phase::listening() : Phase::idle());
    setLevel(c.level);
    EXPECT_NEAR(hero.scaleX(), c.x, 1e-9);
    EXPECT_NEAR(hero.scaleY(), c.y, 1e-9);
    EXPECT_EQ(hero.mouthShown(), c.listening);
}

INSTANTIATE_TEST_SUITE_P(Levels, HeroVoiceScale,
    ::testing::Values(ScaleCase{false, 0.7, 1, 1}, ScaleCase{true, 1, 1.05, 0.95},
        ScaleCase{true, 0.5, 1.025, 0.975},
        // A silent voice still counts as 0.08.
        ScaleCase{true, 0, 1.004, 0.996}, ScaleCase{true, 0.02, 1.004, 0.996}));

TEST_F(HeroFixture, FloatsOnlyWhenIdleAndNotFrozen)
{
    // Floating is on at idle, off while listening, on again while thinking, and off once frozen
    // whatever the phase.
    EXPECT_TRUE(hero.floating());
    setPhase(Phase::listening());
    EXPECT_FALSE(hero.floating());
    setPhase(Phase::thinking());
    EXPECT_TRUE(hero.floating());
    look::Theme::setFrozen(true);
    EXPECT_FALSE(hero.floating());
}

TEST_F(HeroFixture, EachFinishedDictationMakesOneJump)
{
    // Two takes, each from listening to done. Right after done the scale is still 1. At +0.08 s
    // the squash exceeds 0.5 and the hero is wider and flatter. At +0.159 s the bounce still
    // holds, at +0.2 s it is released, and by +5 s all is back at rest.
    for (int take = 0; take < 2; ++take) {
        const double start = clock;
        setPhase(Phase::listening());
        setPhase(Phase::done());
        ASSERT_TRUE(hero.bounced());
        EXPECT_DOUBLE_EQ(hero.scaleX(), 1) << "the spring starts from rest";
        at(start + 0.08);
        EXPECT_GT(hero.squash(), 0.5);
        EXPECT_GT(hero.scaleX(), 1.04);
        EXPECT_LT(hero.scaleY(), 0.96);
        at(start + 0.159);
        EXPECT_TRUE(hero.bounced());
        at(start + 0.2);
        EXPECT_FALSE(hero.bounced()) << "released 0.16 s after the end";
        at(start + 5);
        EXPECT_EQ(hero.squash(), 0);
        EXPECT_DOUBLE_EQ(hero.scaleX(), 1);
        EXPECT_DOUBLE_EQ(hero.scaleY(), 1);
        setPhase(Phase::idle());
        // Each take starts 10 s after the previous one, with the phase at idle, so the second take
        // starts from rest. The pulse counts exactly two jumps.
        clock = start + 10;
        platform::AnimationClock::pin(clock);
    }
    EXPECT_EQ(pulse.bounce(), 2);
}

TEST_F(HeroFixture, FrozenShowsNoJump)
{
    // While frozen, the pulse still counts the jump, but the hero neither bounces nor changes its
    // scale.
    look::Theme::setFrozen(true);
    setPhase(Phase::done());
    EXPECT_EQ(pulse.bounce(), 1);
    EXPECT_FALSE(hero.bounced());
    at(clock + 0.08);
    EXPECT_DOUBLE_EQ(hero.scaleX(), 1);
}

TEST(HeroMouth, BarsFollowTheProfileAndKeepMovingWhenSilent)
{
    // Relative heights of the five bars. At size 100 a bar is at most 9 × profile units tall
    // before the voice factor; the middle bar, for instance, may range from 7.2 to (0.08 × 1.3 +
    // 0.8) × 9 = 8.136.
    const double profile[] = {0.42, 0.68, 1.0, 0.68, 0.42};
    for (const double t : {0.0, 0.1, 0.37, 12.5}) {
        const QList<QRectF> bars = look::heroMouthBars(100, t, 0.08, look::heroMouthSpot(true, false));
        ASSERT_EQ(bars.size(), 5);
        for (int i = 0; i < 5; ++i) {
            const double full = 9 * profile[i];
            EXPECT_GE(bars[i].height(), 0.8 * full - 1e-9) << "floor of the silent voice";
            EXPECT_LE(bars[i].height(), (0.08 * 1.3 + 0.8) * full + 1e-9);
            // Bars and gaps are each 1.15 units wide. The row is centred on x 47.65 and y 55.45
            // for this spot at size 100.
            EXPECT_DOUBLE_EQ(bars[i].width(), 1.15);
            EXPECT_NEAR(bars[i].center().y(), 55.45, 1e-9);
            if (i > 0) {
                EXPECT_NEAR(bars[i].left() - bars[i - 1].right(), 1.15, 1e-9);
            }
        }
        EXPECT_NEAR((bars.first().left() + bars.last().right()) / 2, 47.65, 1e-9);
    }
    // Loud: the middle bar at its highest wave is (1.3 + 0.8) × 9 units tall.
    const double peak = (std::asin(1.0) - 1.7 * 2) / 13;
    EXPECT_NEAR(
        look::heroMouthBars(200, peak, 1, look::heroMouthSpot(false, false))[2].height(), 2.1 * 18, 1e-6);
    EXPECT_NEAR(
        look::heroMouthBars(200, 0, 1, look::heroMouthSpot(false, false))[2].center().y(), 116.8, 1e-9)
        << "lower on the day picture";
    // Compares all five rectangles at two close instants: at least one must differ.
    EXPECT_NE(look::heroMouthBars(100, 0, 0.5, {0.5, 0.5}), look::heroMouthBars(100, 0.05, 0.5, {0.5, 0.5}))
        << "moves with time";
    EXPECT_EQ(look::heroMouthColour(true), QColor::fromRgbF(0.04f, 0.04f, 0.04f));
    EXPECT_EQ(look::heroMouthColour(false), QColor::fromRgbF(0.12f, 0.12f, 0.12f));
}

// What the rendered vector mascot shows around its face: the pixels of the talking bars (a
// neutral dark grey) and those of a drawn smile (the drawing's ink, bluer than it is red).
struct FaceMarks {
    // The union of every bar pixel found, each counted as a 1 × 1 square.
    QRectF bars; // the bars' bounding box, in pixels
    int barPixels = 0;
    int smilePixels = 0;
};

// Only nearly opaque pixels count (alpha at least 250). A pixel whose channels differ by less than
// 6 and whose red is below 80 counts as a bar pixel. Otherwise, a pixel inside smileBox whose blue
// exceeds its red by more than 8 counts as smile.
FaceMarks faceMarks(const QImage &image, QRect smileBox)
{
    FaceMarks marks;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() < 250)
                continue;
            const bool grey = std::abs(c.red() - c.green()) < 6 && std::abs(c.green() - c.blue()) < 6;
            if (grey && c.red() < 80) {
                ++marks.barPixels;
                marks.bars |= QRectF(x, y, 1, 1);
            } else if (smileBox.contains(x, y) && c.blue() > c.red() + 8) {
                ++marks.smilePixels;
            }
        }
    }
    return marks;
}

// No prepared picture ships: the hero is the vector mascot, and while a dictation listens
// its smile gives way to the talking bars, in the smile's place.
TEST(HeroOneMouth, TheTalkingBarsReplaceTheDrawnSmile)
{
    QTemporaryDir noPictures;
    look::NimboArt::useFoldersForTesting(QStringList{noPictures.path()});
    look::Theme::setFrozen(true); // no floating; the mouth as at time 0
    QQmlEngine engine;
    look::prepareEngine(engine);
    test_render::OffscreenRenderer renderer(engine);
    auto *hero = qobject_cast<HeroNimbo *>(renderer.load("import Parlio.Look\nHeroNimbo { size: 200 }"));
    ASSERT_NE(hero, nullptr) << renderer.errorString().toStdString();
    OverlayModel overlay;
    VoicePulse pulse{nullptr};
    pulse.follow(overlay);
    hero->setPulse(&pulse);

    // At 2 pixels per point on a 200-point mascot, one unit of the 200-unit drawing grid is
    // 2 pixels; the smile runs from (91, 129) to (109, 129) through (100, 133.5).
    const QRect smileBox(2 * 86, 2 * 124, 2 * 28, 2 * 16);
    const FaceMarks idle = faceMarks(renderer.grab(), smileBox);
    EXPECT_EQ(idle.barPixels, 0);
    EXPECT_GT(idle.smilePixels, 40) << "the smile is found where the test looks for it";

    overlay.setPhase(OverlayModel::Phase::listening());
    QCoreApplication::processEvents();
    ASSERT_TRUE(hero->mouthShown());
    const FaceMarks talking = faceMarks(renderer.grab(), smileBox);
    // While listening, no smile pixel may remain. The bars must cover more than 100 pixels, be
    // centred within 3 pixels of (200, 262.5), and be narrower than 48 pixels.
    EXPECT_EQ(talking.smilePixels, 0) << "no drawn smile under the bars";
    EXPECT_GT(talking.barPixels, 100);
    EXPECT_NEAR(talking.bars.center().x(), 2 * 100, 3);
    EXPECT_NEAR(talking.bars.center().y(), 2 * 131.25, 3) << "the bars stand where the smile was";
    EXPECT_LT(talking.bars.width(), 2 * 24);

    // Puts the global switches back for the tests that follow.
    look::Theme::setFrozen(false);
    look::NimboArt::useFoldersForTesting(std::nullopt);
}

// The picture a hero shows now.
QImage shownPicture(const HeroNimbo &hero)
{
    // A null image when the hero has no FloatingNimbo child.
    const auto *floating = hero.findChild<look::FloatingNimbo *>();
    return floating ? floating->image() : QImage();
}

// The vector mascot's two faces are large pictures (600 pixels square): the heroes showing
// them share one drawing of each, and once the last hero has gone (the hub closed) nothing
// in the program keeps them. A hero made later shows the same faces again.
TEST(HeroDrawnFaces, NothingKeepsThemOnceTheLastHeroHasGone)
{
    QTemporaryDir noPictures;
    look::NimboArt::useFoldersForTesting(QStringList{noPictures.path()});
    OverlayModel overlay;
    VoicePulse pulse{nullptr};
    pulse.follow(overlay);
    QImage smiling;
    QImage talking;
    {
        HeroNimbo first;
        HeroNimbo second;
        first.setPulse(&pulse);
        second.setPulse(&pulse);
        smiling = shownPicture(first);
        ASSERT_FALSE(smiling.isNull());
        // Equal cache keys mean both heroes share one image's data, not two equal copies.
        EXPECT_EQ(shownPicture(second).cacheKey(), smiling.cacheKey()) << "one drawing for both heroes";
        overlay.setPhase(OverlayModel::Phase::listening());
        QCoreApplication::processEvents();
        talking = shownPicture(first);
        ASSERT_FALSE(talking.isNull());
        ASSERT_NE(talking.cacheKey(), smiling.cacheKey());
        overlay.setPhase(OverlayModel::Phase::idle());
        QCoreApplication::processEvents();
    }
    // isDetached is true when this copy is the only holder of its data, so no hero or cache still
    // references the faces.
    EXPECT_TRUE(smiling.isDetached()) << "the smiling face is still held by the program";
    EXPECT_TRUE(talking.isDetached()) << "the talking face is still held by the program";

    HeroNimbo later;
    later.setPulse(&pulse);
    // QImage equality compares pixels, so the later hero must draw the same faces again, even
    // though it is not holding the same data.
    EXPECT_EQ(shownPicture(later), smiling);
    overlay.setPhase(OverlayModel::Phase::listening());
    QCoreApplication::processEvents();
    EXPECT_EQ(shownPicture(later), talking);
    look::NimboArt::useFoldersForTesting(std::nullopt);
}

TEST(HeroSpring, SettlesOnItsTargetAndOvershootsWhenLightlyDamped)
{
    // springAt takes a start state, a target, a spring and an elapsed time. From rest toward 1,
    // the value starts at 0 with no velocity and has settled within 1e-6 by 2 s. With {0.16, 0.5}
    // it peaks above 1.1 within the first half second.
    const look::Spring lively{0.16, 0.5};
    const look::SpringState rest{};
    EXPECT_DOUBLE_EQ(look::springAt(rest, 1, lively, 0).value, 0);
    EXPECT_NEAR(look::springAt(rest, 1, lively, 0).velocity, 0, 1e-12);
    EXPECT_NEAR(look::springAt(rest, 1, lively, 2).value, 1, 1e-6);
    double highest = 0;
    for (double t = 0; t < 0.5; t += 0.005)
        highest = std::max(highest, look::springAt(rest, 1, lively, t).value);
    EXPECT_GT(highest, 1.1) << "half damping overshoots";
    // With {0.4, 1.0} the value never exceeds the target during the first second.
    for (double t = 0; t < 1; t += 0.005)
        EXPECT_LE(look::springAt(rest, 1, look::Spring{0.4, 1.0}, t).value, 1 + 1e-12);
    // Velocity is the derivative of the value.
    const double dt = 1e-6;
    const auto a = look::springAt({0.3, 2}, 0, look::Spring{0.4, 0.45}, 0.1);
    const auto b = look::springAt({0.3, 2}, 0, look::Spring{0.4, 0.45}, 0.1 + dt);
    EXPECT_NEAR((b.value - a.value) / dt, a.velocity, 1e-3);
}

} // namespace
