import QtQuick
import Parlio.Look
import Parlio.Meeting

// The cards' close icon: "xmark" in an 18-point square that is clickable as a whole. `help`
// is its tooltip and its accessible name.
Item {
    id: button

    property string help: "Fermer"
    property color color: Qt.rgba(152 / 255, 152 / 255, 157 / 255, 1)

    // The card's drag, which says whether a press on the button is its click.
    required property CardDrag drag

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
        // Gives up only where the card has surely taken the press for its drag (more than 3
        // points along one axis); the card tells the rest.
        dragThreshold: 3
        onTapped: {
            if (button.drag.pressIsClick())
                button.action()
        }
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
