import QtQuick
import Parlio.Look

// A line of text in a film's mock window: 19 points in ink, wrapped, its lines 4 apart.
Text {
    font.pixelSize: 19
    wrapMode: Text.Wrap
    lineHeightMode: Text.FixedHeight
    lineHeight: Math.round(font.pixelSize * 1.21) + 4
    color: UI.ink
}
