import QtQuick
import Parlio.Look

// A card: its content padded by `padding` on every side, stretched to the card's width and
// aligned to the top-leading corner, on a rounded fill with a 1-point border just inside the
// edge. The card is as high as its content plus the padding.
//
//     Card { padding: 16; width: parent.width; Column { … } }
Item {
    id: card

    property real padding: 0
    // The one view the card holds (its first child).
    default property Item content

    implicitWidth: (content ? content.implicitWidth : 0) + 2 * padding
    implicitHeight: (content ? content.height : 0) + 2 * padding

    onContentChanged: {
        if (!content)
            return
        content.parent = holder
        content.x = 0
        content.y = 0
        content.width = Qt.binding(() => holder.width)
    }

    Rectangle {
        anchors.fill: parent
        radius: 12
        color: UI.card
    }

    // Inset by half a point so that the 1-point line lies just inside the card's edge.
    Rectangle {
        anchors.fill: parent
        anchors.margins: 0.5
        radius: 11.5
        color: "transparent"
        border.width: 1
        border.color: UI.cardStroke
    }

    Item {
        id: holder
        x: card.padding
        y: card.padding
        width: Math.max(0, card.width - 2 * card.padding)
        height: card.content ? card.content.height : 0
    }
}
