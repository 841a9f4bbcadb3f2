import QtQuick

// A time such as "07:05" with every digit in a cell as wide as the widest digit, the way
// tabular digits would: the clock does not wobble as it counts.
Row {
    id: clock

    property string text
    property real pixelSize: 12
    property int weight: Font.Normal
    property color color: "white"

    FontMetrics {
        id: digits
        font.pixelSize: clock.pixelSize
        font.weight: clock.weight
    }
    readonly property real digitWidth: Math.ceil(Math.max(...Array.from("0123456789", c => digits.advanceWidth(c))))

    // One cell a character, with what it needs to draw itself.
    readonly property var cells: text.split("").map(c => ({
        "character": c,
        "width": c >= "0" && c <= "9" ? digitWidth : -1,
        "pixelSize": pixelSize,
        "weight": weight,
        "color": color
    }))

    Repeater {
        model: clock.cells

        Text {
            required property var modelData

            width: modelData.width >= 0 ? modelData.width : implicitWidth
            horizontalAlignment: Text.AlignHCenter
            text: modelData.character
            font.pixelSize: modelData.pixelSize
            font.weight: modelData.weight
            color: modelData.color
        }
    }
}
