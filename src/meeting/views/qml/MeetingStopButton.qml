import QtQuick
import Parlio.Look
import Parlio.Meeting

// "Terminer": ends the meeting and starts writing its report.
Rectangle {
    id: button

    // The tooltip, and the description screen readers give.
    readonly property string help: "Arrêter et rédiger le compte rendu"

    signal action()

    implicitWidth: label.implicitWidth + 20
    implicitHeight: 28
    radius: 8
    color: Qt.rgba(1, 1, 1, 0.12)

    Row {
        id: label
        anchors.centerIn: parent
        spacing: 5
        Symbol {
            anchors.verticalCenter: parent.verticalCenter
            name: "stop.fill"
            size: 9
            color: "white"
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: "Terminer"
            font.pixelSize: 12
            font.weight: Font.DemiBold
            color: "white"
        }
    }
    TapHandler {
        id: tap
        onTapped: button.action()
    }
    HoverHandler {
        id: pointer
    }
    PanelTooltip {
        objectName: "stopTooltip"
        target: button
        text: button.help
        hovered: pointer.hovered
        pressed: tap.pressed
    }
    Accessible.description: help
    Accessible.role: Accessible.Button
    Accessible.name: "Terminer"
    Accessible.onPressAction: action()
}
