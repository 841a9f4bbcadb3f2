import QtQuick
import Parlio.Account

// The root of the main window: the sign-in gate while nobody is signed in, then the
// tutorial while it is active, otherwise the hub. Each screen is a separate branch: a
// change of choice drops the screen that was shown with all its view-local state.
Item {
    id: root

    required property var account
    required property var onboarding

    // The gate asks for at least 900 x 720; the hub and the tutorial bring their own sizes.
    implicitWidth: choice.screen === HubRootChoice.Gate ? 900 : 0
    implicitHeight: choice.screen === HubRootChoice.Gate ? 720 : 0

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

    // The tutorial and the hub are not part of the application yet: their places stay
    // empty pages. The hub's branch already owns the 2 s trust poll it will be handed.
    Component {
        id: tutorial
        Item {
            objectName: "tutorialPage"
        }
    }
    Component {
        id: hub
        Item {
            objectName: "hubPage"

            TrustPoll {
                id: trustPoll
            }
        }
    }
}
