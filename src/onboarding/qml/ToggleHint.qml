import QtQuick
import Parlio.Look
import Parlio.Onboarding

// A moving picture of the switch to turn on: the desktop's Accessibility line with its
// switch going off, then on, again and again (still frame: on).
Item {
    id: hint

    readonly property bool on: TutorialMotion.toggleOn(clock.time)

    implicitWidth: row.implicitWidth + 20
    implicitHeight: 32

    Accessible.role: Accessible.Animation
    Accessible.name: "Dans les paramètres du système, l'interrupteur Accessibilité s'allume."

    Animated {
        id: clock
        anchors.fill: parent
        still: 2.0
    }

    Rectangle {
        anchors.fill: parent
        radius: 8
        color: UI.tint(0.07)
    }

    Row {
        id: row
        x: 10
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8

        Symbol {
            anchors.verticalCenter: parent.verticalCenter
            name: "keyboard"
            size: 15
            color: UI.soft
        }

        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: "Accessibilité"
            color: UI.ink
            font.pixelSize: 12
            font.weight: Font.DemiBold
        }

        Item {
            objectName: "switch"
            anchors.verticalCenter: parent.verticalCenter
            width: 32
            height: 18

            Rectangle {
                anchors.fill: parent
                radius: height / 2
                color: hint.on ? UI.accent : UI.tint(0.16)
            }

            Rectangle {
                width: 14
                height: 14
                radius: 7
                y: 2
                x: hint.on ? parent.width - width - 2 : 2
                color: hint.on ? UI.onAccent : "white"
                border.width: 0.5
                border.color: Qt.rgba(0, 0, 0, 0.15)
                Behavior on x {
                    enabled: !Theme.frozen
                    NumberAnimation { duration: 300; easing.type: Easing.OutBack; easing.overshoot: 0.8 }
                }
            }
        }
    }
}
