#include "hub/owned_window.h"

#include "hub/hub_window.h"
#include "hub/settings_window.h"
#include "hub/window_presence.h"
#include "look/engine_setup.h"
#include "platform/shared_slot.h"

#include <QEvent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QtMath>

namespace hub {

namespace {

platform::SharedSlot<QQmlEngine> &engineSlot()
{
    static platform::SharedSlot<QQmlEngine> slot;
    return slot;
}

} // namespace

OwnedWindow::OwnedWindow(QObject *parent)
    : QObject(parent)
{
}

OwnedWindow::~OwnedWindow() = default;

void OwnedWindow::show()
{
    if (!window_) {
        window_ = makeWindow(windowEngine());
        window_->installEventFilter(this);
    }
    WindowPresence::shared().setRegular(true);
    window_->show();
    window_->raise();
    window_->requestActivate();
}

bool OwnedWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == window_.get() && event->type() == QEvent::Close) {
        Q_EMIT closing();
        WindowPresence::shared().windowClosing(window_.get());
    }
    return QObject::eventFilter(watched, event);
}

void keepRootMinimum(QQuickView &window)
{
    QQuickItem *root = window.rootObject();
    if (!root)
        return;
    const auto keepMinimum = [&window, root] {
        window.setMinimumSize(QSize(qCeil(root->implicitWidth()), qCeil(root->implicitHeight())));
    };
    QObject::connect(root, &QQuickItem::implicitWidthChanged, &window, keepMinimum);
    QObject::connect(root, &QQuickItem::implicitHeightChanged, &window, keepMinimum);
    keepMinimum();
}

void refuseSmallerThanMinimum(QQuickView &window)
{
    const auto refuseSmaller = [&window] {
        const QSize bounded = window.size().expandedTo(window.minimumSize());
        if (bounded != window.size())
            window.resize(bounded);
    };
    QObject::connect(&window, &QWindow::widthChanged, &window, refuseSmaller);
    QObject::connect(&window, &QWindow::heightChanged, &window, refuseSmaller);
}

QQmlEngine &windowEngine()
{
    return engineSlot().get([] {
        auto engine = std::make_unique<QQmlEngine>();
        look::prepareEngine(*engine);
        return engine;
    });
}

void releaseWindows()
{
    HubWindow::install(nullptr);
    SettingsWindow::install(nullptr);
    engineSlot().install(nullptr);
    WindowPresence::shared().setRegular(false);
}

} // namespace hub
