import QtQuick
import QtQuick.Layouts
import Parlio.Look
import Parlio.Account

// Shown by the hub in place of its content while Parlio has lost its Accessibility access:
// the worried mascot, the two steps that give the access back, a button that repairs it,
// and "Plus tard". The page keeps no state and does not watch the access itself.
Item {
    id: page

    // The user puts the matter off; the hub decides what follows.
    signal later()

    ColumnLayout {
        width: 440
        anchors.centerIn: parent
        spacing: 0

        NimboView {
            Layout.alignment: Qt.AlignHCenter
            mood: "inquiet"
            size: 132
            blink: false
        }

        Text {
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 18
            text: "Nimbo ne peut plus écrire"
            color: UI.ink
            font.pixelSize: 30
            font.weight: Font.DemiBold
        }

        Text {
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 8
            Layout.maximumWidth: 440
            text: "Le système lui a retiré l'accès. Tu le lui rends en 2 étapes."
            color: UI.soft
            font.pixelSize: 14
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.topMargin: 28
            spacing: 0

            TrustStep {
                number: "1"
                text: "Appuie sur le bouton : Parlio allume l'accessibilité"
            }
            TrustStep {
                number: "2"
                text: "Sinon, allume-la dans les paramètres du système"
                trailing: Component {
                    // A picture of the switch to turn on: it ignores clicks and is hidden
                    // from screen readers.
                    PillToggle {
                        isOn: true
                        label: ""
                        enabled: false
                        Accessible.ignored: true
                    }
                }
            }
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: 1
                color: UI.hairline
            }
        }

        NimboButton {
            objectName: "openSettingsButton"
            Layout.topMargin: 26
            title: "Allumer l'accessibilité"
            primary: true
            large: true
            tabStop: true
            onAction: TrustRepair.ask()
        }

        Text {
            objectName: "laterButton"
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 14
            text: "Plus tard"
            color: UI.soft
            font.pixelSize: 13
            font.weight: Font.Medium
            activeFocusOnTab: true
            Keys.onPressed: event => {
                if (Kit.pressesButton(event))
                    page.later()
            }
            Accessible.role: Accessible.Button
            Accessible.name: text
            Accessible.onPressAction: page.later()

            FocusRing {
                controlRadius: 4
            }

            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: page.later()
            }
        }
    }
}
