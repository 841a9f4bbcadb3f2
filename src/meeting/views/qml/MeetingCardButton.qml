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

    // How far a press may move and still be a click: the card's drag threshold, so that a
    // press the card takes for a drag is no click.
    required property int dragThreshold

    signal action()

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
        dragThreshold: button.dragThreshold
        enabled: button.enabled
        onTapped: button.action()
    }
    Accessible.role: Accessible.Button
    Accessible.name: label
    Accessible.onPressAction: action()
}
