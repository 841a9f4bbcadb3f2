/*
 * Loads each step scene as a QML component offscreen with the animation clock frozen at a given
 * time, then reads named child items to check that the captions, bubble, key, beats and badge show
 * the frame for that time. The fixture prepares the engine, prefixes the imports to each snippet
 * and settles the renderer after a successful load. Three of the tests also write a PNG of the
 * grabbed scene, named after the test, into the renders directory.
 */
#include "look/engine_setup.h"
#include "onboarding/tutorial_animated.h"
#include "support/render/offscreen_render.h"
#include "support/views/item_search.h"

#include <QQmlEngine>
#include <QQuickItem>

#include <gtest/gtest.h>

using test_support::named;

namespace {

// The tutorial's step pictures, loaded offscreen at a frozen time.
class StepSceneView : public ::testing::Test {
protected:
    StepSceneView() { look::prepareEngine(engine); }
    // The frozen time is global, so it is cleared here; otherwise later tests would keep drawing
    // at a fixed time.
    ~StepSceneView() override { Animated::setFrozenAt(std::nullopt); }

    QQuickItem *load(const QByteArray &body)
    {
        QQuickItem *item = renderer.load("import QtQuick\nimport Parlio.Onboarding\n" + body);
        EXPECT_TRUE(item) << renderer.errorString().toStdString();
        // Settling only follows a successful load; on failure the renderer's error text is
        // reported and null is returned.
        if (item)
            renderer.settle();
        return item;
    }

    QVariant frame(QQuickItem *scene) { return scene->property("frame"); }

    QString caption(QQuickItem *scene, const char *beat)
    {
        // A caption is looked up in two hops: first the beat item by name, then its child named
        // "caption".
        QQuickItem *item = named(named(scene, QString::fromUtf8(beat)), QStringLiteral("caption"));
        EXPECT_TRUE(item) << beat;
        return item ? item->property("text").toString() : QString();
    }

    QQmlEngine engine;
    // The renderer holds the engine, so it is declared after it: it is built later and destroyed
    // first.
    test_render::OffscreenRenderer renderer{engine};
};

TEST_F(StepSceneView, HoldSceneDrawsTheFrameOfTheFrozenTime)
{
    Animated::setFrozenAt(5.2);
    QQuickItem *scene = load("HoldScene { key: \"fn\"; sentence: \"J'arrive dans dix minutes !\" }");
    ASSERT_TRUE(scene);
    EXPECT_EQ(caption(scene, "holdBeat"), QStringLiteral("Garde fn"));
    EXPECT_EQ(named(scene, QStringLiteral("bubble"))->property("text").toString(),
        QStringLiteral("J'arrive dans dix minutes"));
    // At 5.2 s the bubble shows the sentence minus its last two characters, the written beat is
    // lit and the key is up, the same frame the frame tests expect at the hold scene's still time.
    EXPECT_TRUE(named(scene, QStringLiteral("writtenBeat"))->property("on").toBool());
    EXPECT_FALSE(named(scene, QStringLiteral("key"))->property("down").toBool());
    EXPECT_TRUE(test_render::writePng(renderer.grab(),
        test_render::rendersDir() + QStringLiteral("/")
            + QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name())
            + QStringLiteral(".png")));
}

TEST_F(StepSceneView, HoldSceneMirrorsAListeningPractice)
{
    Animated::setFrozenAt(0.3);
    // live 2 is the practice number for listening, so at 0.3 s, when the waiting loop would show
    // nothing, the key is down and both the hold and speak beats are lit.
    QQuickItem *scene = load("HoldScene { key: \"fn\"; live: 2; sentence: \"x\" }");
    ASSERT_TRUE(scene);
    EXPECT_TRUE(named(scene, QStringLiteral("holdBeat"))->property("on").toBool());
    EXPECT_TRUE(named(scene, QStringLiteral("speakBeat"))->property("on").toBool());
    EXPECT_TRUE(named(scene, QStringLiteral("key"))->property("down").toBool());
    EXPECT_TRUE(named(scene, QStringLiteral("bubble"))->property("caret").toBool());
}

TEST_F(StepSceneView, HandsFreeSceneShowsItsCaptionAndBadge)
{
    Animated::setFrozenAt(0.6);
    QQuickItem *scene
        = load("HandsFreeScene { key: \"fn\"; sentence: \"Je te rappelle après le déjeuner.\" }");
    ASSERT_TRUE(scene);
    EXPECT_EQ(caption(scene, "tapBeat"), QStringLiteral("Deux appuis"));
    // At 0.6 s the first double press is under way, so the badge is fully opaque.
    EXPECT_EQ(named(scene, QStringLiteral("tapBadge"))->opacity(), 1.0);
    EXPECT_TRUE(test_render::writePng(renderer.grab(),
        test_render::rendersDir() + QStringLiteral("/")
            + QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name())
            + QStringLiteral(".png")));
}

TEST_F(StepSceneView, CommandSceneShowsTheRewrittenTextAtItsStillTime)
{
    Animated::setFrozenAt(5.6);
    QQuickItem *scene = load("CommandScene { key: \"fn\"; before: \"Bonjour Léa, je voulais te dire…\"; "
                             "after: \"Léa, je serai un peu en retard demain. Désolé !\" }");
    ASSERT_TRUE(scene);
    EXPECT_EQ(caption(scene, "speakBeat"), QStringLiteral("Garde fn et dis quoi faire"));
    EXPECT_TRUE(named(scene, QStringLiteral("rewrittenBeat"))->property("on").toBool());
    // At the still time the rewritten text fills the afterText item and is followed by inline span
    // markup, while the spoken command has faded out entirely.
    EXPECT_TRUE(named(scene, QStringLiteral("afterText"))
                    ->property("text")
                    .toString()
                    .startsWith(QStringLiteral("Léa, je serai un peu en retard demain. Désolé !<span")));
    EXPECT_EQ(named(scene, QStringLiteral("spokenCommand"))->opacity(), 0.0);
    EXPECT_TRUE(test_render::writePng(renderer.grab(),
        test_render::rendersDir() + QStringLiteral("/")
            + QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name())
            + QStringLiteral(".png")));
}

} // namespace
