import QtQuick
import Parlio.Look

// The background of one row of a list drawn as a single card: the rows' slices join into
// one rounded card, rounded only at the top of the first row and the bottom of the last.
// Place it behind the row, filling it:
//
//     Item { CardSlice { anchors.fill: parent; first: index === 0; last: index === count - 1 } … }
//
// `first` / `last`: whether the row it backs is the first / the last of its list (the top
// and bottom ends of the card; an Item's own `top` and `bottom` name its anchor lines). A slice
// draws the card 40 points past each end that is not an end of the list and shows only its
// own row's part of it, so it never covers a neighbouring row.
Item {
    id: slice

    property bool first: true
    property bool last: true

    clip: true

    Item {
        objectName: "cardShape"
        x: 0
        y: slice.first ? 0 : -40
        width: slice.width
        height: slice.height + (slice.first ? 0 : 40) + (slice.last ? 0 : 40)

        Rectangle {
            anchors.fill: parent
            radius: 12
            color: UI.card
        }
        Rectangle {
            anchors.fill: parent
            anchors.margins: 0.5
            radius: 11.5
            color: "transparent"
            border.width: 1
            border.color: UI.cardStroke
        }
    }
}
