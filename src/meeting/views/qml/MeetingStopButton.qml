import QtQuick
import Parlio.Look

// "Terminer": ends the meeting and starts writing its report.
Rectangle {
    id: button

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
        onTapped: button.action()
    }
    HoverHandler {
        id: pointer
    }
    // No tooltip: inside the panel's own small window it would cover the bar and take the
    // click meant for the button.
    Accessible.description: "Arrêter et rédiger le compte rendu"
    Accessible.role: Accessible.Button
    Accessible.name: "Terminer"
    Accessible.onPressAction: action()
}
