#pragma once

#include <functional>

#include <QByteArray>
#include <QPointF>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>
#include <string>

namespace test_support {

// Loads one of Parlio's views into a shown offscreen window, with the engine the application
// uses (look::prepareEngine), and records every QML warning met on the way, which a sound
// view never gives.
//
//   ViewLoader views({QStringLiteral("Parlio.Hub")});
//   QQuickItem *page = views.load(QStringLiteral("HistoryPage"), {{"store", …}});
//   ASSERT_NE(page, nullptr) << views.warningText();
//   EXPECT_TRUE(showsText(page, QStringLiteral("Rien depuis 2 heures")));  // item_search.h
//
// A new load replaces the item loaded before (deleted at once): keep no pointer into a view
// across a load. Read items through item_search.h.
class ViewLoader {
public:
    // How the loaded item is sized against `size`, the window's size.
    enum class Sizing {
        Fill, // the item takes the window's size
        Width, // the item takes its width and keeps its own (implicit) height, as a page in a scroll view
        Own, // the item keeps the size its QML gives it
    };

    // `imports`: the modules that load(type) imports, such as "Parlio.Hub".
    explicit ViewLoader(QStringList imports = {});
    ~ViewLoader();
    ViewLoader(const ViewLoader &) = delete;
    ViewLoader &operator=(const ViewLoader &) = delete;

    // Makes `type` (of one of the imported modules) with its required `properties` set
    // before it completes, shows it and lets it settle. Null on error, see warnings().
    QQuickItem *load(const QString &type, const QVariantMap &properties = {}, QSize size = {900, 700},
        Sizing sizing = Sizing::Fill);
    // The same from a whole QML document, imports included.
    QQuickItem *loadQml(const QByteArray &document, const QVariantMap &properties = {},
        QSize size = {900, 700}, Sizing sizing = Sizing::Fill);

    // The item loaded last, or null.
    QQuickItem *item() const { return item_.data(); }
    QQuickWindow &window() { return *window_; }
    QQmlEngine &engine() { return engine_; }
    const QStringList &warnings() const { return warnings_; }
    // The warnings one a line, for a failed assertion's message.
    std::string warningText() const;

    // Runs the posted events (queued signals, deferred deletions) and waits until the window
    // has laid out every change (no polish pending). False if that takes over 5 s. What
    // arrives later (a timer, an animation, another thread) is for the test to wait for with
    // QTest::qWaitFor on the condition it expects.
    bool settle();

    // Gives the window the keyboard focus and waits until it has it.
    bool activate();

    // Input as the window system delivers it, after settling: a left click at the centre of
    // `target` (any item in the window) or at a point of the scene; a key press and release;
    // the Latin-1 characters of `text` typed one by one.
    void click(const QQuickItem *target);
    void clickAt(QPointF scenePos);
    void keyClick(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void type(const QString &text);
    // Presses Tab until `arrived` holds, at most `most` times; false when it never did (a
    // whole round passed without the stop sought).
    bool tabUntil(const std::function<bool()> &arrived, int most = 80);
    // The items Tab (or Shift+Tab) gives the keyboard to, from where it is, up to the first
    // met again (or to none holding it), at most `most` presses; `atEach` sees each stop
    // while it holds the keyboard.
    QList<QQuickItem *> tabRound(
        bool backwards, const std::function<void(QQuickItem *)> &atEach = {}, int most = 80);

private:
    QQuickItem *show(const QByteArray &document, const QVariantMap &properties, QSize size, Sizing sizing);

    QStringList imports_;
    QStringList warnings_;
    // Declared before the window: the window and the items in it go first.
    QQmlEngine engine_;
    std::unique_ptr<QQuickWindow> window_;
    QPointer<QQuickItem> item_;
};

} // namespace test_support
