import QtQuick
import Parlio.Look

// A titled group of settings rows: the title in small grey type over a card holding the
// rows (the group's children) one under the other.
Column {
    id: group

    property string title
    default property alias rows: body.data

    spacing: 8

    Text {
        leftPadding: 4
        text: group.title
        color: UI.soft
        font.pixelSize: 13
        font.weight: Font.DemiBold
    }

    Card {
        width: group.width
        padding: 0

        Column {
            id: body
        }
    }
}
