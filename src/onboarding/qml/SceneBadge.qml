import QtQuick
import Parlio.Look

// A key-press badge of the films ("⌘C Copié"): the keys and a label in the window
// background's colour on an ink pill.
Rectangle {
    id: badge

    property string keys
    property string label

    implicitWidth: row.implicitWidth + 22
    implicitHeight: 28
    width: implicitWidth
    height: implicitHeight
    radius: 8
    color: UI.ink

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 6
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: badge.keys
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: UI.bg
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: badge.label
            font.pixelSize: 12
            font.weight: Font.Medium
            color: UI.bg
        }
    }
}
