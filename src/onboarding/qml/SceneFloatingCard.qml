import QtQuick
import Parlio.Look

// The floating card of the films' mock panels (voice bar, result panel, add field): a
// sidebar-coloured rounded card with a hairline border and a soft shadow below it. The
// shadow is a few stacked translucent shapes: shader effects do not run on the software
// renderer the captures use.
Item {
    id: card

    default property alias content: body.data

    Repeater {
        model: 4
        Rectangle {
            required property int index
            x: -index * 2
            y: 6 - index * 2 + 2
            width: card.width + index * 4
            height: card.height + index * 4
            radius: 12 + index * 2
            color: "black"
            opacity: 0.18 / 4
        }
    }
    Rectangle {
        anchors.fill: parent
        radius: 12
        color: UI.sidebar
    }
    Rectangle {
        anchors.fill: parent
        anchors.margins: 0.5
        radius: 11.5
        color: "transparent"
        border.color: UI.hairline
        border.width: 1
    }
    Item {
        id: body
        anchors.fill: parent
    }
}
