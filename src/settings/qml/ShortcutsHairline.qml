import QtQuick
import Parlio.Look

// The hairline between two rows of a shortcuts card.
Rectangle {
    width: parent ? parent.width : 0
    height: 1
    color: UI.tint(0.06)
}
