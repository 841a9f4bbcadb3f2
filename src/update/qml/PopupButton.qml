import QtQuick
import Parlio.Look

// A flat button of the update pop-up: its label on a rounded fill, 30 points high.
// No keyboard shortcut: Return neither installs nor puts off.
Rectangle {
    id: button

    property string label
    property int weight: Font.Normal
    property color textColor
    property color fill
    property real sidePadding: 12
    property string tooltip

    signal clicked()

    implicitWidth: caption.implicitWidth + 2 * sidePadding
    implicitHeight: 30
    radius: 9
    color: fill

    Text {
        id: caption
        anchors.centerIn: parent
        text: button.label
        font.pixelSize: 12
        font.weight: button.weight
        color: button.textColor
    }

    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: button.clicked()
    }

    // A window of its own beside the pop-up's: the pop-up's window is only as large as its
    // card, and a tooltip drawn inside it would be cut and cover the card.
    PanelTooltip {
        target: button
        text: button.tooltip
        hovered: mouse.containsMouse
        pressed: mouse.pressed
    }
}
