import QtQuick

// A text at a size between two whole pixels, such as 13.5: a font's pixel size is a whole
// number, and Qt rounds a point size to whole pixels too, so the text is laid out and drawn at
// twice its size and shown at half scale. The item takes the room of the text at its own size
// (width, height and baseline), so rows, columns and layouts place it as any text; a width
// given to it wraps, cuts or fits the text at that width. Its text is plain unless a view
// asks otherwise: a name or a version from outside never turns into markup.
//
//     FractionalSizeText { text: "Historique"; pixelSize: 13.5; weight: Font.DemiBold; color: UI.ink }
Item {
    id: line

    property alias text: label.text
    property real pixelSize: 12
    property alias weight: label.font.weight
    property alias color: label.color
    property alias textFormat: label.textFormat
    property alias wrapMode: label.wrapMode
    property alias elide: label.elide
    property alias maximumLineCount: label.maximumLineCount
    property alias horizontalAlignment: label.horizontalAlignment
    // With Text.HorizontalFit, the text shrinks to its width, down to `minimumPixelSize`.
    property alias fontSizeMode: label.fontSizeMode
    property real minimumPixelSize: pixelSize
    readonly property alias truncated: label.truncated

    implicitWidth: label.implicitWidth / 2
    implicitHeight: label.implicitHeight / 2
    baselineOffset: label.baselineOffset / 2

    Text {
        id: label
        objectName: "fractionalSizeLabel"
        textFormat: Text.PlainText
        width: line.width * 2
        font.pixelSize: Math.round(line.pixelSize * 2)
        minimumPixelSize: Math.round(line.minimumPixelSize * 2)
        scale: 0.5
        transformOrigin: Item.TopLeft
    }
}
