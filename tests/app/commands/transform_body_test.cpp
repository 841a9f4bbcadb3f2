// The result view drawn offscreen: a conversation with its headers and bubbles, and plain
// paragraphs. The pictures land in the build tree's "renders" folder.
#include "look/engine_setup.h"
#include "support/render/offscreen_render.h"
#include "support/views/item_search.h"

#include <QQmlEngine>
#include <QQuickItem>

#include <gtest/gtest.h>

namespace {

using test_support::allNamed;

class TransformBodyTest : public ::testing::Test {
protected:
    TransformBodyTest() { look::prepareEngine(engine); }

    QQuickItem *show(const QString &text)
    {
        renderer.load("import QtQuick\nimport Parlio.App\n"
                      "Rectangle { width: 340; height: body.height + 32; color: '#1c1c22'\n"
                      "  property alias text: body.text\n"
                      "  TransformBody { id: body; objectName: 'body'; x: 16; y: 16; width: 308 } }");
        QQuickItem *root = renderer.item();
        EXPECT_TRUE(root) << renderer.errorString().toStdString();
        if (!root)
            return nullptr;
        root->setProperty("text", text);
        renderer.settle();
        return allNamed(root, QStringLiteral("body")).value(0);
    }

    QQmlEngine engine;
    test_render::OffscreenRenderer renderer{engine};
};

TEST_F(TransformBodyTest, DrawsAConversationWithOneHeaderPerSpeakerAndHour)
{
    QQuickItem *body = show(QStringLiteral(
        "[26/09/2026 09:12:04] Client : Bonjour, la livraison est-elle prévue pour demain ?\n"
        "[26/09/2026 09:13:30] Client : Vous êtes là ?\n"
        "[26/09/2026 09:20:00] Support : Oui, elle part ce soir.\nVous recevrez un suivi par e-mail."));
    ASSERT_TRUE(body);
    const QList<QQuickItem *> headers = allNamed(body, QStringLiteral("turnHeader"));
    ASSERT_EQ(headers.size(), 3);
    EXPECT_TRUE(headers[0]->isVisible());
    EXPECT_FALSE(headers[1]->isVisible());
    EXPECT_TRUE(headers[2]->isVisible());
    const QList<QQuickItem *> bubbles = allNamed(body, QStringLiteral("bubbleText"));
    ASSERT_EQ(bubbles.size(), 3);
    EXPECT_EQ(bubbles[2]->property("text").toString(),
        QStringLiteral("Oui, elle part ce soir.\nVous recevrez un suivi par e-mail."));
    // The long first bubble wraps inside the offered width, margins included.
    EXPECT_EQ(bubbles[0]->width(), 308 - 24);
    EXPECT_GT(bubbles[0]->height(), bubbles[1]->height());
    // The words can be selected and copied.
    QMetaObject::invokeMethod(bubbles[1], "selectAll");
    EXPECT_EQ(bubbles[1]->property("selectedText").toString(), QStringLiteral("Vous êtes là ?"));
    EXPECT_TRUE(test_render::writePng(
        renderer.grab(), test_render::rendersDir() + QStringLiteral("/transform_conversation.png")));
}

// The times beside the speakers have digits of one width, so "11:11" takes as much room as
// "08:08"; a time that is a word stays whole.
TEST_F(TransformBodyTest, TurnTimesHaveDigitsOfEqualWidth)
{
    QQuickItem *body
        = show(QStringLiteral("[11:11] Client : Bonjour\n[08:08] Support : Oui\n[hier] Équipe : ok"));
    ASSERT_TRUE(body);
    const QList<QQuickItem *> times = allNamed(body, QStringLiteral("turnTime"));
    ASSERT_EQ(times.size(), 3);
    EXPECT_EQ(times[0]->property("text").toString(), QStringLiteral("11:11"));
    EXPECT_EQ(times[2]->property("text").toString(), QStringLiteral("hier"));
    EXPECT_GT(times[0]->width(), 0);
    EXPECT_EQ(times[0]->width(), times[1]->width());
    const QStringList shown = test_support::shownTexts(body);
    EXPECT_TRUE(shown.contains(QStringLiteral("hier"))) << shown.join(u'|').toStdString();
}

TEST_F(TransformBodyTest, DrawsParagraphsTenPointsApart)
{
    QQuickItem *body = show(QStringLiteral("Première partie du résultat, assez longue pour passer à la ligne "
                                           "dans la largeur offerte par le panneau.\n\nSeconde partie"));
    ASSERT_TRUE(body);
    EXPECT_TRUE(allNamed(body, QStringLiteral("turnHeader")).isEmpty());
    const QList<QQuickItem *> paragraphs = allNamed(body, QStringLiteral("paragraph"));
    ASSERT_EQ(paragraphs.size(), 2);
    EXPECT_EQ(paragraphs[1]->y(), paragraphs[0]->y() + paragraphs[0]->height() + 10);
    EXPECT_EQ(body->height(), paragraphs[1]->y() + paragraphs[1]->height());
    // Four points between lines make the wrapped paragraph taller than two bare lines.
    EXPECT_GE(paragraphs[0]->height(), 2 * paragraphs[1]->height() + 4 - 1);
    EXPECT_TRUE(test_render::writePng(
        renderer.grab(), test_render::rendersDir() + QStringLiteral("/transform_paragraphs.png")));
}

} // namespace
