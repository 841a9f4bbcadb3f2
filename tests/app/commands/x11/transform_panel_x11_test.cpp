// The voice-command result panel's real window on a private X server, driven with a real
// pointer: words selected with the mouse go to the clipboard through the right-click menu's
// "Copier", while the user's window keeps the keyboard focus.
#include "app/commands/selection_menu.h"
#include "app/commands/transform_panel.h"
#include "support/x11/x11_input.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Which window the X server gives the keys to.
xcb_window_t focusedWindow()
{
    // Opens a connection of its own to the default display on every call. A missing reply gives
    // XCB_NONE, and the reply is released with free, as XCB requires.
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    xcb_get_input_focus_reply_t *reply = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
    const xcb_window_t window = reply ? reply->focus : XCB_NONE;
    std::free(reply);
    xcb_disconnect(c);
    return window;
}

// Depth-first search for the first visible item with this objectName. An item that is hidden but
// has a matching name is skipped, yet its children are still searched.
QQuickItem *firstNamed(QQuickItem *item, const QString &name)
{
    if (!item)
        return nullptr;
    if (item->objectName() == name && item->isVisible())
        return item;
    for (QQuickItem *child : item->childItems()) {
        if (QQuickItem *found = firstNamed(child, name))
            return found;
    }
    return nullptr;
}

// A real window on the X server, driven through XTest: each pointer step is flushed and then given
// time before the next one.
class TransformPanelX11Test : public ::testing::Test {
protected:
    QPoint onScreen(QQuickItem *item, QPointF at)
    {
        // Maps an item-local point to the scene, then to global screen coordinates, which is what
        // XTest moves to.
        return item->window()->mapToGlobal(item->mapToScene(at)).toPoint();
    }
    void moveTo(QPoint point)
    {
        // sync flushes the motion to the server. The 150 ms wait lets the window take it in before
        // the next step.
        input.moveTo(point.x(), point.y());
        input.sync();
        QTest::qWait(150);
    }
    void click(unsigned button)
    {
        // A press then a release of the same X button, flushed, with 200 ms for the menu or the
        // click to take effect.
        input.button(button, true);
        input.button(button, false);
        input.sync();
        QTest::qWait(200);
    }

    test_x11::XTestInput input;
    TransformPanel panel;
};

TEST_F(TransformPanelX11Test, RightClickCopiesTheSelectedWordsWithoutTakingTheFocus)
{
    ASSERT_TRUE(input.ok());
    test_x11::TypingWindow typing;
    // A typing window takes the keyboard focus first. The panel must never take that focus from
    // it.
    ASSERT_TRUE(typing.ok());
    typing.show();
    QTest::qWait(200);
    const xcb_window_t focused = focusedWindow();
    ASSERT_NE(focused, xcb_window_t(XCB_NONE));
    // A known clipboard value, so a copy that never happened cannot pass the test.
    QGuiApplication::clipboard()->setText(QStringLiteral("avant"));

    panel.show(QStringLiteral("résume"), QStringLiteral("Premiers mots du résultat\n\nSeconde partie"),
        QString(), QString());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.window()));
    QTest::qWait(300);
    QQuickItem *paragraph = firstNamed(panel.window()->contentItem(), QStringLiteral("paragraph"));
    ASSERT_NE(paragraph, nullptr);
    // Showing the panel has left the focus on the typing window.
    EXPECT_EQ(focusedWindow(), focused);

    // A drag over the first line selects its words.
    const qreal middle = paragraph->height() / 4;
    moveTo(onScreen(paragraph, QPointF(1, middle)));
    input.button(1, true);
    input.sync();
    // Eight steps of 16 px drag from x = 1 to x = 129 at a constant height, 20 ms apart, so the
    // drag registers as a selection.
    for (int i = 1; i <= 8; ++i) {
        input.moveTo(onScreen(paragraph, QPointF(1 + 16 * i, middle)).x(),
            onScreen(paragraph, QPointF(0, middle)).y());
        input.sync();
        QTest::qWait(20);
    }
    input.button(1, false);
    input.sync();
    QTest::qWait(200);
    const QString selected = paragraph->property("selectedText").toString();
    ASSERT_FALSE(selected.isEmpty());
    // Wherever the drag stopped, the selected text must be a start of the first line.
    EXPECT_TRUE(QStringLiteral("Premiers mots du résultat").startsWith(selected)) << selected.toStdString();

    // A right click on the words opens the menu; its "Copier" puts the selection on the
    // clipboard, and the selection stays.
    moveTo(onScreen(paragraph, QPointF(40, middle)));
    // X button 3 is the right button.
    click(3);
    auto *menus = paragraph->findChild<SelectionMenu *>(QStringLiteral("selectionMenu"));
    ASSERT_NE(menus, nullptr);
    // The menu is created on demand, so its appearance is polled for up to 2 s.
    ASSERT_TRUE(QTest::qWaitFor([&] { return menus->shown() && menus->shown()->isVisible(); }, 2000));
    QMenu *menu = menus->shown();
    ASSERT_EQ(menu->actions().size(), 1);
    QAction *copy = menu->actions().first();
    EXPECT_EQ(copy->text(), QStringLiteral("Copier"));
    EXPECT_TRUE(copy->isEnabled());
    EXPECT_EQ(paragraph->property("selectedText").toString(), selected);
    // Moves to the centre of "Copier" and left-clicks it.
    moveTo(menu->mapToGlobal(menu->actionGeometry(copy).center()));
    click(1);

    EXPECT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::clipboard()->text() == selected; }, 2000))
        << QGuiApplication::clipboard()->text().toStdString();
    EXPECT_FALSE(menus->shown() && menus->shown()->isVisible());
    QTest::qWait(200);
    // Copying through the menu has not moved the keyboard focus either.
    EXPECT_EQ(focusedWindow(), focused);
}

// Without a selection the menu still opens, its "Copier" greyed out: the clipboard stays.
TEST_F(TransformPanelX11Test, WithNothingSelectedCopierIsGreyedOut)
{
    ASSERT_TRUE(input.ok());
    QGuiApplication::clipboard()->setText(QStringLiteral("avant"));
    panel.show(QStringLiteral("résume"), QStringLiteral("Premiers mots du résultat"), QString(), QString());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.window()));
    QTest::qWait(300);
    QQuickItem *paragraph = firstNamed(panel.window()->contentItem(), QStringLiteral("paragraph"));
    ASSERT_NE(paragraph, nullptr);
    // No drag first, so nothing is selected when the right click lands.
    moveTo(onScreen(paragraph, QPointF(40, paragraph->height() / 2)));
    click(3);
    auto *menus = paragraph->findChild<SelectionMenu *>(QStringLiteral("selectionMenu"));
    ASSERT_NE(menus, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return menus->shown() && menus->shown()->isVisible(); }, 2000));
    EXPECT_FALSE(menus->shown()->actions().first()->isEnabled());
    // The menu is closed without choosing anything; the clipboard must still hold its earlier
    // value.
    menus->shown()->close();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("avant"));
}

} // namespace
