import QtQuick
import Parlio.Look
import Parlio.Account

// The sign-in gate that fills the main window while nobody is signed in: the waiting
// screen while the account examines its stored session, the sign-in form, or the code
// entry for a pending e-mail. `preview` ({state, code, issue}) shows those values in place
// of the account's own; the busy flag and the actions still use the account.
Rectangle {
    id: view

    required property Account account
    property var preview: null
    property string email
    property string password
    property string code

    color: UI.bg

    AccountGate {
        id: gateModel
        account: view.account
        preview: view.preview
        Component.onCompleted: {
            email = view.email
            password = view.password
            code = view.code
        }
    }

    // A window shorter than the whole column (a small screen's, with notes under the fields)
    // scrolls it, and the control Tab reaches comes into sight.
    Flickable {
        id: scroller
        objectName: "gateScroll"
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, column.fullHeight)
        interactive: column.fullHeight > height + 0.5
        clip: interactive
        boundsBehavior: Flickable.StopAtBounds

        // The screen's column, 400 wide, centred by its height without the notes that appear
        // under its fields (a problem, what a link says): those grow it downwards, so the
        // fields never move under the pointer. Only a window too short for it all moves it up,
        // then scrolls it.
        Item {
            id: column
            objectName: "gateColumn"
            readonly property real fullHeight: screen.item ? screen.item.implicitHeight : 0
            readonly property real restingHeight: fullHeight
                - (screen.item && screen.item.appearingHeight !== undefined ? screen.item.appearingHeight : 0)
            width: 400
            height: fullHeight
            x: Math.round((view.width - width) / 2)
            y: Math.round(Math.max(0, Math.min((view.height - restingHeight) / 2, view.height - fullHeight)))

            Loader {
                id: screen
                anchors.left: parent.left
                anchors.right: parent.right
                sourceComponent: gateModel.screen === AccountGate.Waiting ? waiting
                               : gateModel.screen === AccountGate.Code ? codeEntry : signInForm
            }
        }

        Connections {
            target: scroller.Window.window
            function onActiveFocusItemChanged() {
                Kit.revealFocused(scroller.Window.window.activeFocusItem, column, scroller)
            }
        }
    }

    Component {
        id: waiting
        GateWaiting {}
    }
    Component {
        id: signInForm
        GateSignInForm {
            gate: gateModel
        }
    }
    Component {
        id: codeEntry
        GateCodeEntry {
            gate: gateModel
        }
    }
}
