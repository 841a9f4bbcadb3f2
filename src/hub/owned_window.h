#pragma once

#include "hub/types/quit_offer.h"
#include "hub/window_presence.h"

#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QTimer>

#include <memory>
#include <optional>

class QQmlEngine;
class QQuickItem;

namespace hub {

// The owner of one of the application's titled windows (the hub, the settings). It makes
// the window and its root view at show() and drops both once the window has closed: a closed
// window keeps no drawing buffer, scene graph, view or view-local state. What must outlive a
// close lives in C++ models the view is made from (the hub's navigation, the settings'
// section), so the next show() comes back on the same page, where the last window was. A
// moment after the drop, the shared engine lets go of the compiled views no other view uses
// and the allocator hands its free pages back.
class OwnedWindow : public QObject {
    Q_OBJECT
public:
    ~OwnedWindow() override;

    // Makes the window and its view when none is open, then (every call) makes the
    // application regular and brings the window to the front with the keyboard focus.
    void show();

    // Where showing and closing the window are told (the application's presence, which
    // every owned window shares); none: nowhere.
    void setPresence(WindowPresence *presence) { presence_ = presence; }
    // What Ctrl+Q in the window asks to quit (whether or not a tray icon shows); none: the key
    // does nothing.
    void setQuitOffer(QuitOffer *offer) { quitOffer_ = offer; }
    QuitOffer *quitOffer() const { return quitOffer_.data(); }

    // The window from show() until it has closed; none before and after.
    QQuickWindow *window() const { return window_.get(); }
    // The root view, as long as the window: none when it failed to load.
    QQuickItem *rootItem() const { return root_.get(); }

    // How long after a drop the engine's unused compiled views are let go: the dropped
    // view's objects are deleted on later turns of the event loop.
    static constexpr int settleDelayMs = 1000;

Q_SIGNALS:
    // The window is about to close (hide); it is still visible with its view.
    void closing();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

    explicit OwnedWindow(QObject *parent = nullptr);
    // Builds the root view for a new window; none when it does not load (the errors are
    // logged).
    virtual std::unique_ptr<QQuickItem> makeView(QQmlEngine &engine) = 0;
    // Titles, sizes and places a new window that already hosts the root view (`root`, none
    // when it failed to load), before it is shown. A window made again after a close then
    // takes the frame the closed one had.
    virtual void dressWindow(QQuickWindow &window, QQuickItem *root) = 0;

private:
    void makeWindow();
    // Drops the view and its window (the owner stays).
    void dropView();
    // Drops the window and its view once it has closed (the next turn of the event loop after
    // the close).
    void dropClosedWindow();
    // Lets the engine forget the compiled views nothing uses any more, empties the font
    // cache, and hands the freed memory back.
    static void settleMemory();

    std::unique_ptr<QQuickItem> root_;
    std::unique_ptr<QQuickWindow> window_;
    QPointer<WindowPresence> presence_;
    QPointer<QuitOffer> quitOffer_;
    std::optional<QRect> lastFrame_;
    Qt::WindowStates lastStates_;
    // The window is brought wholly onto its screen again at its first showing, when the
    // desktop's decorations around it are known.
    bool fitWhenShown_ = false;
    QTimer settle_;
};

// The window's minimum size follows what its root view asks for (its implicit size), but no
// more than its screen's area left to windows holds; the desktop's window manager honours it.
void keepRootMinimum(QQuickWindow &window, QQuickItem &root);
// A resize below the window's minimum size is refused (the window grows back), also where
// no window manager enforces the minimum.
void refuseSmallerThanMinimum(QQuickWindow &window);

// The root view of `source` made with `engine` and `properties`; none when it does not
// load, with the errors logged.
std::unique_ptr<QQuickItem> loadRootView(
    QQmlEngine &engine, const QUrl &source, const QVariantMap &properties);

// The engine every owned window loads its views with, made and prepared on first use.
QQmlEngine &windowEngine();

// Drops the engine of the owned windows; the windows that load their views with it are
// dropped first (`releaseWindows()`, beside the settings window, which knows both windows).
void releaseWindowEngine();

} // namespace hub
