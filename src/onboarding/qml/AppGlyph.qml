import QtQuick
import Parlio.Look

// The application's glyph: a contented Nimbo on an accent rounded square of side `size`.
Item {
    id: glyph

    property real size: 20

    implicitWidth: size
    implicitHeight: size

    Rectangle {
        anchors.fill: parent
        radius: 0.24 * glyph.size
        color: UI.accent
    }

    NimboView {
        anchors.centerIn: parent
        width: 0.86 * glyph.size
        height: width
        size: width
        mood: "content"
        blink: false
    }
}
