#include "hub/owned_window.h"

#include "hub/window_sizes.h"
#include "look/engine_setup.h"
#include "platform/free_memory.h"
#include "platform/reset_registry.h"
#include "platform/shared_slot.h"

#include <QEvent>
#include <QFont>
#include <QKeyEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QScreen>
#include <QtMath>

namespace hub {

namespace {

platform::SharedSlot<QQmlEngine> &engineSlot()
{
    static platform::SharedSlot<QQmlEngine> slot;
    return slot;
}

// Ctrl+Q, the desktop's key for quitting a program: the key labelled Q in the user's layout.
bool isQuitKey(const QKeyEvent &key)
{
    return key.keyCombination() == QKeyCombination(Qt::ControlModifier, Qt::Key_Q);
}

// The root view fills the window, as the window is resized.
void sizeRootToWindow(QQuickWindow &window, QQuickItem &root)
{
    const auto fill = [&window, &root] { root.setSize(window.size()); };
    QObject::connect(&window, &QWindow::widthChanged, &root, fill);
    QObject::connect(&window, &QWindow::heightChanged, &root, fill);
    fill();
}

// The desktop's decorations around a window (title bar, borders), as last seen around one of
// the owned windows once shown; none before, and none where no window manager frames them.
// A window not yet shown is fitted with them, so that it opens where it stays; only a window
// shown before any were seen moves once the desktop has framed it.
QMargins &decorationsSeen()
{
    static QMargins margins;
    return margins;
}

QMargins decorationsOf(const QWindow &window)
{
    const QMargins own = window.isExposed() ? window.frameMargins() : QMargins();
    if (!own.isNull())
        decorationsSeen() = own;
    return own.isNull() ? decorationsSeen() : own;
}

// The most of its screen a window's client area may take: the area left to windows, less the
// desktop's decorations around the window.
QSize roomOnScreen(const QWindow &window)
{
    const QScreen *screen = window.screen();
    if (!screen)
        return window.maximumSize();
    return screen->availableGeometry().size().shrunkBy(decorationsOf(window)).expandedTo({1, 1});
}

// The whole frame on the window's screen, the title bar and the edges included, and no
// smallest size larger than the screen: a view asks for more than a small screen has
// (the hub 900 x 680 on an 800 x 600 screen), and its window would open beyond the screen's
// edges, with no way to reach its title bar or the bottom of its view. A maximised window is
// the desktop's to place.
void fitOnScreen(QWindow &window)
{
    const QScreen *screen = window.screen();
    if (!screen || (window.windowStates() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        return;
    window.setMinimumSize(window.minimumSize().boundedTo(roomOnScreen(window)));
    const QRect fitted = clientOnArea(window.geometry(), decorationsOf(window), screen->availableGeometry());
    if (fitted != window.geometry())
        window.setGeometry(fitted);
}

} // namespace

OwnedWindow::OwnedWindow(QObject *parent)
    : QObject(parent)
{
    settle_.setSingleShot(true);
    settle_.setInterval(settleDelayMs);
    connect(&settle_, &QTimer::timeout, this, &OwnedWindow::settleMemory);
}

OwnedWindow::~OwnedWindow()
{
    platform::resets::forget(this);
    dropView();
}

void OwnedWindow::dropView()
{
    settle_.stop();
    // The view leaves its window before either goes, so neither deletes the other.
    if (root_)
        root_->setParentItem(nullptr);
    window_.reset();
    root_.reset();
}

void OwnedWindow::show()
{
    if (!window_) {
        settle_.stop();
        root_ = makeView(windowEngine());
        // The view holds on to whatever it shows: a test drops it and its window before
        // anything else, and before the engine that made it.
        platform::resets::record(
            this, [this] { dropView(); }, platform::resets::Stage::Windows);
        makeWindow();
    }
    if (presence_)
        presence_->setRegular(true);
    window_->show();
    window_->raise();
    window_->requestActivate();
}

void OwnedWindow::makeWindow()
{
    window_ = std::make_unique<QQuickWindow>();
    if (root_) {
        root_->setParentItem(window_->contentItem());
        sizeRootToWindow(*window_, *root_);
        keepRootMinimum(*window_, *root_);
    }
    dressWindow(*window_, root_.get());
    if (lastFrame_) {
        window_->setGeometry(*lastFrame_);
        window_->setWindowStates(lastStates_);
    }
    fitOnScreen(*window_);
    // Again once the desktop has framed it, with its decorations.
    fitWhenShown_ = true;
    window_->installEventFilter(this);
}

bool OwnedWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == window_.get() && event->type() == QEvent::Expose && fitWhenShown_
        && window_->isExposed()) {
        fitWhenShown_ = false;
        fitOnScreen(*window_);
    }
    // Before the view sees the key: no field or page keeps it for itself.
    if (watched == window_.get() && event->type() == QEvent::KeyPress && quitOffer_
        && isQuitKey(*static_cast<QKeyEvent *>(event))) {
        quitOffer_->quit();
        return true;
    }
    if (watched == window_.get() && event->type() == QEvent::Close) {
        Q_EMIT closing();
        if (presence_)
            presence_->windowClosing(window_.get());
        // The frame as the window closes; its normal geometry when it is maximised.
        lastFrame_ = window_->geometry();
        lastStates_ = window_->windowStates() & Qt::WindowMaximized;
        // Not during the close itself: the window is still handling its event.
        QMetaObject::invokeMethod(this, &OwnedWindow::dropClosedWindow, Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

void OwnedWindow::dropClosedWindow()
{
    // A close refused by the view, or a show() since, keeps the window.
    if (!window_ || window_->isVisible())
        return;
    if (root_) {
        root_->setParentItem(nullptr);
        // Later: an object of the view may still be on the stack of a queued call or a timer.
        root_.release()->deleteLater();
    }
    window_.reset();
    platform::returnFreeMemory();
    settle_.start();
}

void OwnedWindow::settleMemory()
{
    if (!engineSlot().has())
        return;
    QQmlEngine &engine = windowEngine();
    engine.collectGarbage();
    engine.trimComponentCache();
    // The fonts the dropped view drew with (their faces, glyphs and the text shaper's plans:
    // about 1.5 MB of an idle Parlio once the hub has been open) stay in Qt's font cache,
    // which lets nothing go below a few megabytes. Dropping the cache frees them; text still
    // shown keeps the fonts it holds, and the next text laid out finds its font again.
    QFont::cleanup();
    platform::returnFreeMemory();
}

void keepRootMinimum(QQuickWindow &window, QQuickItem &root)
{
    const auto keepMinimum = [&window, &root] {
        const QSize minimum = QSize(qCeil(root.implicitWidth()), qCeil(root.implicitHeight()))
                                  .boundedTo(roomOnScreen(window));
        window.setMinimumSize(minimum);
        // A screen that asks for more than the one before it (the tutorial after the hub)
        // gets it at once, not at the next resize.
        const QSize bounded = window.size().expandedTo(minimum);
        if (bounded != window.size())
            window.resize(bounded);
    };
    QObject::connect(&root, &QQuickItem::implicitWidthChanged, &window, keepMinimum);
    QObject::connect(&root, &QQuickItem::implicitHeightChanged, &window, keepMinimum);
    QObject::connect(&window, &QWindow::screenChanged, &root, keepMinimum);
    keepMinimum();
}

void refuseSmallerThanMinimum(QQuickWindow &window)
{
    const auto refuseSmaller = [&window] {
        const QSize bounded = window.size().expandedTo(window.minimumSize());
        if (bounded != window.size())
            window.resize(bounded);
    };
    QObject::connect(&window, &QWindow::widthChanged, &window, refuseSmaller);
    QObject::connect(&window, &QWindow::heightChanged, &window, refuseSmaller);
}

std::unique_ptr<QQuickItem> loadRootView(
    QQmlEngine &engine, const QUrl &source, const QVariantMap &properties)
{
    QQmlComponent component(&engine, source);
    std::unique_ptr<QObject> object(component.createWithInitialProperties(properties));
    if (qobject_cast<QQuickItem *>(object.get()))
        return std::unique_ptr<QQuickItem>(static_cast<QQuickItem *>(object.release()));
    for (const QQmlError &error : component.errors())
        qWarning("Parlio : %s", qPrintable(error.toString()));
    return nullptr;
}

// The engine goes, after the views it made (recorded later) and before anything else.
const char engineRecord = 0;

QQmlEngine &windowEngine()
{
    platform::resets::record(&engineRecord, releaseWindowEngine, platform::resets::Stage::Windows);
    return engineSlot().get([] {
        auto engine = std::make_unique<QQmlEngine>();
        look::prepareEngine(*engine);
        return engine;
    });
}

void releaseWindowEngine()
{
    platform::resets::forget(&engineRecord);
    engineSlot().install(nullptr);
}

} // namespace hub
