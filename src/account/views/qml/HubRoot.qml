import QtQuick
import Parlio.Account
import Parlio.Hub.Types

// The root of the main window: the sign-in gate while nobody is signed in, then the
// tutorial while it is active, otherwise the hub. A change of choice drops the screen that
// was shown with all its view-local state.
Item {
    id: root

    required property Account account
    // The tutorial; this root reads only whether it runs, the tutorial's screen the rest.
    required property TutorialStatus onboarding
    // The update manager, for the sidebar's update card; none hides the card.
    property UpdateStatus updater: null
    // Quitting from the hub's sidebar where no tray icon shows; none offers nothing.
    property QuitOffer quitOffer: null

    // The window's minimum: the gate and the tutorial ask for at least 900 x 720, the hub
    // for 900 x 680.
    implicitWidth: 900
    implicitHeight: choice.screen === HubRootChoice.Hub ? 680 : 720

    HubRootChoice {
        id: choice
        account: root.account
        onboarding: root.onboarding
    }

    // Each screen is its own file, compiled when its screen is first chosen rather than with
    // the root: a Parlio that has only shown the sign-in gate carries none of the tutorial's
    // or the hub's views (several megabytes of compiled types) while it sits in the tray.
    Loader {
        id: screen
        anchors.fill: parent
    }

    // The tutorial has a loader of its own, above the other screens: it fades in over the
    // window and, when it closes, fades out over the screen that follows it, then goes.
    Loader {
        id: tutorial
        anchors.fill: parent
    }
    Connections {
        target: tutorial.item
        ignoreUnknownSignals: true
        function onGone() { tutorial.source = "" }
    }

    Connections {
        target: choice
        function onScreenChanged() { root.showScreen() }
    }
    Component.onCompleted: showScreen()

    function showScreen() {
        switch (choice.screen) {
        case HubRootChoice.Gate:
            screen.setSource("AccountGateView.qml", { objectName: "accountGate", account: root.account })
            break
        case HubRootChoice.Tutorial:
            screen.source = ""
            tutorial.setSource("HubRootTutorial.qml", { onboarding: root.onboarding })
            return
        default:
            screen.setSource("HubRootHub.qml",
                             { account: root.account, onboarding: root.onboarding, updater: root.updater,
                               quitOffer: root.quitOffer })
        }
        const leaving = tutorial.item as HubRootTutorial
        if (leaving)
            leaving.leave()
    }
}
