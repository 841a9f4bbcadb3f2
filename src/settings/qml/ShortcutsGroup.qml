import QtQuick
import Parlio.Look

// A titled group of the shortcuts section: the title over a card holding the rows (the
// group's children) one under the other, hairlines between them.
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
            width: group.width
        }
    }
}
