import QtQuick
import Parlio.Look

// A big keyboard key for the step scenes, pressed when `down`: a dark base with the face
// above it, which sinks onto the base when pressed. Short labels (up to three characters)
// make a square-ish key with large text, longer ones a wider key with smaller text.
Item {
    id: key

    property string label
    property bool down: false

    readonly property bool shortLabel: Array.from(label).length <= 3

    implicitWidth: shortLabel ? 84 : 110
    implicitHeight: 76

    Rectangle {
        width: key.width
        height: key.height
        y: 5
        radius: 14
        color: Qt.rgba(0, 0, 0, 0.35)
    }

    Rectangle {
        objectName: "face"
        width: key.width
        height: key.height
        y: key.down ? 4 : 0
        radius: 14
        color: key.down ? UI.accent : UI.tint(0.16)
        Behavior on y {
            enabled: !Theme.frozen
            NumberAnimation { duration: 100; easing.type: Easing.OutQuad }
        }

        Text {
            anchors.fill: parent
            anchors.leftMargin: 6
            anchors.rightMargin: 6
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            text: key.label
            textFormat: Text.PlainText
            color: key.down ? UI.onAccent : UI.ink
            font.pixelSize: key.shortLabel ? 26 : 18
            font.weight: Font.DemiBold
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: Math.floor(0.6 * font.pixelSize)
            maximumLineCount: 1
        }
    }
}
