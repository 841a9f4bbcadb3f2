import QtQuick
import Parlio.Look

// The cards' close icon: "xmark" in an 18-point square that is clickable as a whole.
Item {
    id: button

    property string help: "Fermer"
    property color color: Qt.rgba(152 / 255, 152 / 255, 157 / 255, 1)

    signal action()

    implicitWidth: 18
    implicitHeight: 18

    Symbol {
        anchors.centerIn: parent
        name: "xmark"
        size: 8.5
        color: button.color
    }
    TapHandler {
        onTapped: button.action()
    }
    HoverHandler {
        id: pointer
    }

    // No tooltip: inside the panel's own small window it would cover the card and take the
    // click meant for the button.
    Accessible.role: Accessible.Button
    Accessible.name: help
    Accessible.onPressAction: action()
}
