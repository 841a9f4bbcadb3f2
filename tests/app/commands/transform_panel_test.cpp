// The result panel's window offscreen: sized by its content, placed on the visible frame,
// replaced by a second result, closed and shown again, and its copy button.
#include "app/commands/transform_panel.h"
#include "app/commands/transform_placement.h"
#include "app/paste/clipboard_watch.h"
#include "look/engine_setup.h"
#include "platform/clock.h"
#include "support/views/item_search.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

namespace {

using test_support::named;

// Each test gets its own shared ClipboardWatch on the system clipboard, which TearDown removes, so
// a copy noticed in one test cannot leak into the next.
class TransformPanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ClipboardWatch::install(
            std::make_unique<ClipboardWatch>(QGuiApplication::clipboard(), platform::Clock::system()));
        look::prepareEngine(engine);
    }
    void TearDown() override { ClipboardWatch::install(nullptr); }

    // The panel's QML root is the first child of the window's content item. value(0) yields
    // nullptr rather than failing if the window has no content yet.
    QQuickItem *view() { return panel.window()->contentItem()->childItems().value(0); }

    // A member, so a test can change the frame between two show calls. The panel's callback reads
    // it through this each time it places the window.
    QRectF visible{0, 30, 1440, 870}; // y-up
    TransformPanel panel{[this] { return std::optional<QRectF>(visible); }};
    QQmlEngine engine;
};

TEST_F(TransformPanelTest, ShowsTheResultAtItsMeasuredHeightAboveTheBottom)
{
    const QString result = QStringLiteral("Hello everyone,\nthe order is ready.");
    panel.show(QStringLiteral("traduis en anglais"), result,
        QStringLiteral("Bonjour à tous,\n\nla commande est prête."), QStringLiteral("TEXTE SÉLECTIONNÉ"));
    ASSERT_TRUE(panel.isVisible());
    TransformModel &model = panel.model();
    EXPECT_EQ(model.title(), QStringLiteral("Traduis en anglais"));
    EXPECT_EQ(model.source(), QStringLiteral("Bonjour à tous, la commande est prête."));
    EXPECT_EQ(model.origin(), QStringLiteral("TEXTE SÉLECTIONNÉ"));
    // Measured with the same engine's text metrics, so the expected scroll height is the measured
    // height plus 4, from the placement rule.
    const double measured = TransformPanel::measureResult(engine, result);
    EXPECT_GT(measured, 20); // two lines of 14-point text
    EXPECT_EQ(model.textHeight(), measured + 4);

    const QRectF frame = panel.frame();
    EXPECT_EQ(frame.width(), 600);
    EXPECT_GT(frame.height(), model.textHeight() + 100); // header, source, footer around it
    // Centred on the 1440-wide frame: 720 − 300 = 420. The bottom sits 52 above the frame's bottom
    // at 30.
    EXPECT_EQ(frame.x(), 720 - 300);
    EXPECT_EQ(frame.y(), 30 + 52);
    // The panel must not take keyboard focus from the window the user is typing in.
    EXPECT_TRUE(panel.window()->flags() & Qt::WindowDoesNotAcceptFocus);
    EXPECT_TRUE(named(view(), QStringLiteral("transformSource"))->isVisible());
}

TEST_F(TransformPanelTest, ALongResultScrollsInHalfTheScreenAndAnEmptySourceHasNoBox)
{
    QStringList lines;
    for (int i = 0; i < 200; ++i)
        lines.append(QStringLiteral("Ligne %1 du résultat").arg(i));
    // An empty instruction gives the default title. A source made only of line feeds folds to
    // empty, which hides the source box. 200 lines exceed the cap, so the scroll area takes half
    // of 870.
    panel.show({}, lines.join(u'\n'), QStringLiteral("\n\n"), QStringLiteral("TEXTE SÉLECTIONNÉ"));
    EXPECT_EQ(panel.model().title(), QStringLiteral("Résultat"));
    EXPECT_EQ(panel.model().textHeight(), 435); // half of 870
    EXPECT_TRUE(panel.model().source().isEmpty());
    EXPECT_FALSE(named(view(), QStringLiteral("transformSource"))->isVisible());

    // On a low screen: 180 points of text, and too tall to sit 52 above the bottom, so its
    // top stays 10 below the top of the visible frame (y-up).
    visible = QRectF(0, 30, 1440, 360);
    // On a 360-high frame half is 180. The panel is taller than 360 − 62, so its top is placed at
    // 30 + 360 − 10 = 380.
    panel.show({}, lines.join(u'\n'), {}, {});
    EXPECT_EQ(panel.model().textHeight(), 180);
    const QRectF frame = panel.frame();
    ASSERT_GT(frame.height(), 360 - 62);
    EXPECT_EQ(frame.y() + frame.height(), 30 + 360 - 10);
}

// show reuses the existing window and moves it back to the computed frame, undoing the user's
// drag.
TEST_F(TransformPanelTest, ASecondResultReplacesTheFirstInTheSameWindowBackInItsPlace)
{
    panel.show(QStringLiteral("résume"), QStringLiteral("Court."), QStringLiteral("Long texte"),
        QStringLiteral("A"));
    QQuickWindow *window = panel.window();
    const QRectF first = panel.frame();
    window->setPosition(5, 5); // the user dragged it
    panel.show(
        QStringLiteral("corrige"), QStringLiteral("Corrigé."), QStringLiteral("Texte"), QStringLiteral("B"));
    EXPECT_EQ(panel.window(), window);
    EXPECT_EQ(panel.model().result(), QStringLiteral("Corrigé."));
    EXPECT_EQ(panel.frame(), first);

    // Closing only hides the window. The model keeps the last result, and a later show reopens it.
    panel.close();
    EXPECT_FALSE(panel.isVisible());
    EXPECT_EQ(panel.model().result(), QStringLiteral("Corrigé.")); // kept
    panel.show(
        QStringLiteral("corrige"), QStringLiteral("Encore."), QStringLiteral("Texte"), QStringLiteral("B"));
    EXPECT_TRUE(panel.isVisible());
}

TEST_F(TransformPanelTest, TheCopyButtonPutsTheResultBackAsParliosOwnWrite)
{
    panel.show(
        QStringLiteral("traduis"), QStringLiteral("Hello"), QStringLiteral("Bonjour"), QStringLiteral("A"));
    // setMimeData hands ownership of this object to the clipboard, so it is not deleted here.
    auto *other = new QMimeData;
    other->setText(QStringLiteral("copie de l'utilisateur"));
    QGuiApplication::clipboard()->setMimeData(other);
    // The user's copy is polled first so the watch has a recent text. After the panel's own write
    // and another poll, the watch reports none at all, neither the earlier copy nor the result.
    ClipboardWatch::shared().poll();

    QMetaObject::invokeMethod(&panel.model(), "copyResult");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Hello"));
    EXPECT_TRUE(panel.model().copied());
    ClipboardWatch::shared().poll();
    EXPECT_EQ(ClipboardWatch::shared().recentText(), std::nullopt);
}

} // namespace
