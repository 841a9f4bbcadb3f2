import QtQuick
import Parlio.Look

// The hairline between two rows of a settings card, across the card's whole width.
Rectangle {
    width: parent ? parent.width : 0
    height: 1
    color: UI.tint(0.06)
}
