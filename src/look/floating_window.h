#pragma once

#include <QByteArray>
#include <QRectF>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <memory>

class QQmlEngine;
class QQuickItem;
class QQuickWindow;

// What every floating panel's window (the pill, the result panel, the meeting panel) is
// made of: a frameless tool window on top of the others that never takes the focus, on
// every workspace and out of task bars, its scene graph released while it is hidden so that
// an idle Parlio stays small. Frames are given in the y-up space of desktop::ScreenSpace.
namespace floating {

// The engine a panel loads its views with: the one `shared` gives (which must outlive the
// panel's items), else one of its own made at the first use.
class ViewEngine {
public:
    explicit ViewEngine(std::function<QQmlEngine &()> shared = {});
    ~ViewEngine();
    ViewEngine(const ViewEngine &) = delete;
    ViewEngine &operator=(const ViewEngine &) = delete;

    QQmlEngine &get();

private:
    std::function<QQmlEngine &()> shared_;
    std::unique_ptr<QQmlEngine> own_;
};

// The window, transparent and not yet shown; its views are loaded next, then markFloating().
std::unique_ptr<QQuickWindow> makeWindow();
// Tells the window system the window belongs on every workspace and out of task bars;
// before the window is first shown.
void markFloating(QQuickWindow &window);

// An item made from `source` (a whole QML document) with its initial properties, put into
// `parent`; null, with the error logged, when it cannot be made.
QQuickItem *makeItem(QQmlEngine &engine, const QByteArray &source, const QUrl &url,
    const QVariantMap &properties, QQuickItem *parent);

// Keeps `view` (an item of the window) the size of the window's content.
void fillWindow(QQuickWindow &window, QQuickItem &view);

// Puts the window at `frame` (y-up), rounded to whole pixels, the size rounded up.
void setFrame(QQuickWindow &window, const QRectF &frame);
// The window's frame, y-up.
QRectF frame(const QQuickWindow &window);
// Shows the window on top without taking the focus; hides it and lets its graphics go.
void orderFront(QQuickWindow &window);
void orderOut(QQuickWindow &window);

} // namespace floating
