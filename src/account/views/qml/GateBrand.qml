import QtQuick
import QtQuick.Layouts
import Parlio.Look

// The header of every gate screen: the mascot in the given mood, the two-coloured wordmark,
// and, when given, a subtitle that wraps.
ColumnLayout {
    id: brand

    property string mood: "content"
    property string subtitle

    spacing: 10
    Layout.fillWidth: true
    // A nested layout is otherwise no wider than its widest fixed child.
    Layout.maximumWidth: Number.POSITIVE_INFINITY

    NimboView {
        Layout.alignment: Qt.AlignHCenter
        mood: brand.mood
        size: 120
        blink: false
    }

    Row {
        Layout.alignment: Qt.AlignHCenter
        Accessible.role: Accessible.Heading
        Accessible.name: "Parlio"

        Text {
            text: "Par"
            color: UI.ink
            font.pixelSize: 30
            font.weight: Font.DemiBold
        }
        Text {
            text: "lio"
            color: UI.accentText
            font.pixelSize: 30
            font.weight: Font.DemiBold
        }
    }

    Text {
        visible: brand.subtitle.length > 0
        Layout.fillWidth: true
        text: brand.subtitle
        color: UI.soft
        font.pixelSize: 14
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
    }
}
