import QtQuick
import Parlio.Look

// "Oui" and "Ouvrir": dark text on a cream rounded button 22 points high, clickable as a whole.
Rectangle {
    id: button

    property string label
    // Whether the caption is made. A button that shows only later (the offer's "Oui") makes it
    // when it first shows: its font, used nowhere else on the card, is then not loaded and
    // laid out for a card whose button nobody sees.
    property bool captionMade: true

    // The card's drag, which says whether a press on the button is its click.
    required property CardDrag drag
    // Whether the button takes a press now (the offer's "Oui" only while the card is open).
    // Read at the press alone: a press the button took stays its own until it ends, so that
    // its handler sees every motion of it, and the card decides whether it was a click.
    property bool takesPresses: true

    signal action()

    enabled: takesPresses || tap.pressed

    implicitWidth: caption.implicitWidth + 24
    implicitHeight: 22
    radius: 6
    color: Qt.rgba(245 / 255, 245 / 255, 247 / 255, 1)

    Loader {
        id: caption
        anchors.centerIn: parent
        active: button.captionMade
        sourceComponent: FractionalSizeText {
            pixelSize: 11.5
            weight: Font.DemiBold
            color: Qt.rgba(29 / 255, 29 / 255, 31 / 255, 1)
        }
        onLoaded: (item as FractionalSizeText).text = Qt.binding(() => button.label)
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
    Accessible.role: Accessible.Button
    Accessible.name: label
    Accessible.onPressAction: action()
}
