/*
 * Builds and dresses the hub's shared window. makeView hands the hub's root QML the account,
 * tutorial, updater and quit offer, and dressWindow titles, colours, places and watches the
 * window. The frame is restored when the saved one still fits the current screens, or else centred
 * at a computed size, and it is saved once moves settle and again on closing. Signing out or the
 * tutorial starting puts the trust page's put-off choice back.
 */
#include "hub/hub_window.h"

#include "account/account.h"
#include "hub/hub_nav.h"
#include "hub/window_frame_memory.h"
#include "hub/window_sizes.h"
#include "look/palette.h"
#include "look/theme.h"
#include "platform/shared_slot.h"
#include "store/store.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QScreen>
#include <QTimer>

namespace hub {

namespace {

platform::SharedSlot<HubWindow> &hubWindowSlot()
{
    static platform::SharedSlot<HubWindow> instance;
    return instance;
}

// A frame is written once the window has stopped moving for this long, not at every step
// of a drag.
constexpr int kFrameSaveDelayMs = 400;

void followWindowBackground(QQuickWindow &window)
{
    // Paints now and again on each appearance change; using the window as connection context ends
    // the connection when the window is destroyed.
    const auto paint = [&window] { window.setColor(look::UI::bg().resolve(look::Theme::appDark())); };
    QObject::connect(&look::Theme::shared(), &look::Theme::appearanceChanged, &window, paint);
    paint();
}

void placeWindow(QQuickWindow &window, const QString &frameName)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Without a primary screen, the size is computed from no available area and the frame stays at
    // the origin, uncentred.
    const std::optional<QSizeF> available
        = screen ? std::optional<QSizeF>(screen->availableGeometry().size()) : std::nullopt;
    const QSizeF size = hubWindowSize(available);
    QRect frame(0, 0, qRound(size.width()), qRound(size.height()));
    if (screen)
        frame.moveCenter(screen->availableGeometry().center());

    QList<QRect> screens;
    for (const QScreen *each : QGuiApplication::screens())
        screens.append(each->availableGeometry());
    // A remembered frame replaces the centred one when WindowFrameMemory accepts it against the
    // available area of every current screen.
    if (const std::optional<QRect> saved = WindowFrameMemory::restorable(frameName, screens))
        frame = *saved;
    window.setGeometry(frame);
}

void rememberFrame(OwnedWindow &owner, QQuickWindow &window, const QString &frameName)
{
    auto *timer = new QTimer(&window);
    timer->setSingleShot(true);
    timer->setInterval(kFrameSaveDelayMs);
    QObject::connect(timer, &QTimer::timeout, &window, [&window, frameName] {
        // A hidden window skips the save, so geometry changes while hidden do not overwrite the
        // remembered frame.
        if (window.isVisible())
            WindowFrameMemory::save(frameName, window.geometry());
    });
    // Each change restarts the single-shot timer: a drag with steps 100 ms apart saves once, 400
    // ms after the last step.
    const auto changed = [timer] { timer->start(); };
    QObject::connect(&window, &QWindow::xChanged, timer, changed);
    QObject::connect(&window, &QWindow::yChanged, timer, changed);
    QObject::connect(&window, &QWindow::widthChanged, timer, changed);
    QObject::connect(&window, &QWindow::heightChanged, timer, changed);
    // The frame as the window closes is kept at once, whatever the delay left pending.
    QObject::connect(&owner, &OwnedWindow::closing, timer, [&window, timer, frameName] {
        timer->stop();
        WindowFrameMemory::save(frameName, window.geometry());
    });
}

} // namespace

HubWindow &HubWindow::shared()
{
    return hubWindowSlot().get([] { return std::unique_ptr<HubWindow>(new HubWindow); });
}

void HubWindow::install(std::unique_ptr<HubWindow> window)
{
    hubWindowSlot().install(std::move(window));
}

void HubWindow::setOnboarding(TutorialStatus *onboarding)
{
    // The previous tutorial's connection is dropped first, so only the current one can send the
    // user out of the hub.
    disconnect(onboardingWatch_);
    onboarding_ = onboarding;
    if (onboarding)
        onboardingWatch_ = connect(
            onboarding, &TutorialStatus::activeChanged, this, &HubWindow::leaveHubWhenTutorialStarts);
}

void HubWindow::leaveHubWhenSignedOut()
{
    // Only a signed-out state counts; other account state changes leave the put-off choice as it
    // is.
    if (!Account::shared().signedIn())
        HubNav::shared().putTrustBack();
}

void HubWindow::leaveHubWhenTutorialStarts()
{
    if (onboarding_ && onboarding_->active())
        HubNav::shared().putTrustBack();
}

std::unique_ptr<QQuickItem> HubWindow::makeView(QQmlEngine &engine)
{
    // Connected only on the first view made; later calls reuse the same connection instead of
    // adding duplicates.
    if (!accountWatch_)
        accountWatch_
            = connect(&Account::shared(), &Account::stateChanged, this, &HubWindow::leaveHubWhenSignedOut);
    return loadRootView(engine, QUrl(QStringLiteral("qrc:/qt/qml/Parlio/Account/HubRoot.qml")),
        {{QStringLiteral("account"), QVariant::fromValue(&Account::shared())},
            {QStringLiteral("onboarding"), QVariant::fromValue(onboarding_.data())},
            {QStringLiteral("updater"), QVariant::fromValue(updater_.data())},
            {QStringLiteral("quitOffer"), QVariant::fromValue(quitOffer())}});
}

void HubWindow::dressWindow(QQuickWindow &window, QQuickItem * /*root*/)
{
    window.setTitle(QStringLiteral("Parlio"));
    followWindowBackground(window);
    placeWindow(window, frameName());
    rememberFrame(*this, window, frameName());
    // The user comes back to the hub, perhaps from a terminal where the data folder was
    // deleted: the rows shown offer only the recordings still on disk, not a button that would
    // play nothing. (A page made afresh looks by itself.)
    QObject::connect(&window, &QWindow::activeChanged, &window, [&window] {
        if (window.isActive())
            Store::shared().lookAgainAtRecordings();
    });
}

} // namespace hub
