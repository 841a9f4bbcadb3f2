import QtQuick
import Parlio.Look
import Parlio.Account
import Parlio.Hub
import Parlio.Onboarding
import Parlio.Pages

// The root of the main window: the sign-in gate while nobody is signed in, then the
// tutorial while it is active, otherwise the hub. Each screen is a separate branch: a
// change of choice drops the screen that was shown with all its view-local state.
Item {
    id: root

    required property var account
    required property var onboarding
    // The update manager, for the sidebar's update card; none hides the card.
    property var updater: null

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

    Loader {
        anchors.fill: parent
        sourceComponent: choice.screen === HubRootChoice.Gate ? gate
                       : choice.screen === HubRootChoice.Tutorial ? tutorial : hub
    }

    Component {
        id: gate
        AccountGateView {
            objectName: "accountGate"
            account: root.account
        }
    }

    // The tutorial fades in; its practice field starts without the focus.
    Component {
        id: tutorial
        OnboardingView {
            objectName: "tutorialPage"
            onboarding: root.onboarding
            practiceFocused: false
            opacity: 0
            Component.onCompleted: opacity = 1
            Behavior on opacity {
                enabled: !Theme.frozen
                NumberAnimation { duration: 350; easing.type: Easing.InOutQuad }
            }
        }
    }

    // The hub is handed the shared navigation state and its own 2 s trust poll, which
    // goes away with it. The meetings store and the sidebar tour are not part of the
    // application yet: the hub shows what it can without them.
    Component {
        id: hub
        HubView {
            objectName: "hubPage"
            store: Store
            meetings: null
            nav: HubNav
            tour: SidebarTour.shared
            trustPoll: trustPoll
            account: root.account
            onboarding: root.onboarding
            updater: root.updater

            TrustPoll {
                id: trustPoll
            }
        }
    }
}
