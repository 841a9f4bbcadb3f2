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

    // The gate asks for at least 900 x 720 and the hub for 900 x 680; the tutorial brings
    // its own size.
    implicitWidth: choice.screen === HubRootChoice.Tutorial ? 0 : 900
    implicitHeight: choice.screen === HubRootChoice.Gate ? 720
                  : choice.screen === HubRootChoice.Hub ? 680 : 0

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
            screen.setSource("HubRootTutorial.qml", { onboarding: root.onboarding })
            break
        default:
            screen.setSource("HubRootHub.qml",
                             { account: root.account, onboarding: root.onboarding, updater: root.updater,
                               quitOffer: root.quitOffer })
        }
    }
}
