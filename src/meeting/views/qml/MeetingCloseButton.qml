import QtQuick
import Parlio.Look
import Parlio.Meeting

// The cards' close icon: "xmark" in an 18-point square that is clickable as a whole. `help`
// is its tooltip and its accessible name.
Item {
    id: button

    property string help: "Fermer"
    property color color: Qt.rgba(152 / 255, 152 / 255, 157 / 255, 1)

    // How far a press may move and still be a click: the card's drag threshold, so that a
    // press the card takes for a drag is no click.
    required property int dragThreshold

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
        id: tap
        dragThreshold: button.dragThreshold
        onTapped: button.action()
    }
    HoverHandler {
        id: pointer
    }
    PanelTooltip {
        objectName: "closeTooltip"
        target: button
        text: button.help
        hovered: pointer.hovered
        pressed: tap.pressed
    }

    Accessible.role: Accessible.Button
    Accessible.name: help
    Accessible.onPressAction: action()
}
