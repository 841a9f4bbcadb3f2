import QtQuick
import Parlio.Look

// A shortcut key drawn as a key cap: the label on a rounded fill whose lower edge is
// darkened like the side of a physical key. At least 34 × 30; a longer label makes it grow
// by the text's width plus 10 on each side.
Item {
    id: cap

    property string label

    implicitWidth: Math.max(34, text.implicitWidth + 20)
    implicitHeight: Math.max(30, text.implicitHeight)

    Rectangle {
        anchors.fill: parent
        radius: 7
        color: UI.tint(0.12)
    }

    // The key's side: the same fill again along the bottom, 2 high, one point lower.
    Rectangle {
        width: parent.width
        height: 2
        y: parent.height - height + 1
        radius: 1
        color: UI.tint(0.12)
    }

    Text {
        id: text
        anchors.centerIn: parent
        text: cap.label
        font.pixelSize: 13
        font.weight: Font.DemiBold
        color: UI.ink
    }
}
