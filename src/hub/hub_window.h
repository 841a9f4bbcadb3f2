#pragma once

#include "hub/owned_window.h"
#include "hub/types/tutorial_status.h"
#include "hub/types/update_status.h"

#include <QPointer>
#include <QString>

#include <memory>

namespace hub {

// The hub's main window: the root view of the application (sign-in gate, tutorial or hub),
// sized to a 16:9 shape that fits the screen, centred, and then placed where the user left it
// at an earlier run (its frame is kept under "Parlio16x9"). The hub view inside asks for at
// least 900 x 680. The quit offer (`setQuitOffer`) reaches the view too: the hub's sidebar
// offers "Quitter Parlio" while it is shown.
class HubWindow : public OwnedWindow {
    Q_OBJECT
public:
    // The name the window's frame is kept under in the settings.
    static QString frameName() { return QStringLiteral("Parlio16x9"); }

    static HubWindow &shared();
    static void install(std::unique_ptr<HubWindow> window);

    // The tutorial handed to the root view; none counts as a finished tutorial. Read when
    // the view is made.
    void setOnboarding(TutorialStatus *onboarding);
    // The update manager the sidebar's update card reads; none hides the card.
    void setUpdater(UpdateStatus *updater) { updater_ = updater; }

protected:
    std::unique_ptr<QQuickItem> makeView(QQmlEngine &engine) override;
    void dressWindow(QQuickWindow &window, QQuickItem *root) override;

private Q_SLOTS:
    // Signing out or a new tutorial leaves the hub: its put-off trust page comes back.
    void leaveHubWhenSignedOut();
    void leaveHubWhenTutorialStarts();

private:
    QPointer<TutorialStatus> onboarding_;
    QPointer<UpdateStatus> updater_;
    QMetaObject::Connection accountWatch_;
    QMetaObject::Connection onboardingWatch_;
};

} // namespace hub
