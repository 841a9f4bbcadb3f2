import QtQuick

// A line of the pop-up at a size between two whole pixels (13.5): a font's pixel size is a
// whole number, and Qt rounds a point size to whole pixels too, so the line is drawn at
// twice its size and shown at half scale. The item takes the room of the line at its own
// size, so layouts place it as any text.
Item {
    id: line

    property alias text: label.text
    property real pixelSize: 12
    property alias weight: label.font.weight
    property alias color: label.color
    property alias textFormat: label.textFormat

    implicitWidth: label.implicitWidth / 2
    implicitHeight: label.implicitHeight / 2

    Text {
        id: label
        objectName: "fractionalSizeLabel"
        font.pixelSize: Math.round(line.pixelSize * 2)
        scale: 0.5
        transformOrigin: Item.TopLeft
    }
}
