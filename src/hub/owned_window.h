#pragma once

#include <QObject>
#include <QQuickView>

#include <memory>

class QQmlEngine;

namespace hub {

// The owner of one of the application's titled windows (the hub, the settings). The window
// is made on the first show() and kept for the rest of the run: closing it only hides it,
// and the next show() brings the same window back with its content and view state.
class OwnedWindow : public QObject {
    Q_OBJECT
public:
    ~OwnedWindow() override;

    // Makes the window on first use, then (every call) makes the application regular and
    // brings the window to the front with the keyboard focus.
    void show();

    // None until the first show().
    QQuickView *window() const { return window_.get(); }

Q_SIGNALS:
    // The window is about to close (hide); it is still visible.
    void closing();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

    explicit OwnedWindow(QObject *parent = nullptr);
    // Builds the window hosting its root view, sized and placed, not shown yet.
    virtual std::unique_ptr<QQuickView> makeWindow(QQmlEngine &engine) = 0;

private:
    std::unique_ptr<QQuickView> window_;
};

// The window's minimum size follows what its root view asks for (its implicit size); the
// desktop's window manager honours it.
void keepRootMinimum(QQuickView &window);
// A resize below the window's minimum size is refused (the window grows back), also where
// no window manager enforces the minimum.
void refuseSmallerThanMinimum(QQuickView &window);

// The engine every owned window loads its views with, made and prepared on first use.
QQmlEngine &windowEngine();

// Drops both windows, then their engine. The application calls it once its event loop has
// returned (and tests after each case), while the application object still exists.
void releaseWindows();

} // namespace hub
