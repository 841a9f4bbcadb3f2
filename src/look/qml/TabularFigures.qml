import QtQuick
import Parlio.Look

// A figure such as "1 250 mots" with every digit in a cell as wide as the widest digit, the
// way tabular digits would (Qt 6.4 cannot ask the font for them): counts stacked in a list
// line up, and a count that changes does not wobble. The text between the digits keeps its
// own width. With `fitWidth` set, the figure shrinks, down to `minimumPixelSize`, until it
// fits that width.
//
//     TabularFigures { text: "480"; pixelSize: 11; weight: Font.Medium; color: UI.faint }
Item {
    id: figure

    property string text
    property real pixelSize: 12
    property int weight: Font.Normal
    property color color: UI.ink
    // The widest the figure may be; negative for no limit.
    property real fitWidth: -1
    property real minimumPixelSize: pixelSize

    // The size the figure is drawn at: `pixelSize`, or smaller to fit `fitWidth`.
    readonly property real shownPixelSize: {
        if (fitWidth < 0 || naturalWidth <= fitWidth || naturalWidth <= 0)
            return pixelSize
        return Math.max(minimumPixelSize, Math.floor(pixelSize * fitWidth / naturalWidth))
    }

    // The digits one a run, the text between them a run of its own.
    readonly property var runs: text.split(/([0-9])/).filter(run => run.length > 0)

    FontMetrics {
        id: fullSize
        font.pixelSize: figure.pixelSize
        font.weight: figure.weight
    }
    FontMetrics {
        id: shownSize
        font.pixelSize: figure.shownPixelSize
        font.weight: figure.weight
    }

    // Reads the metrics' font first, so that a binding calling it follows the font's changes
    // (a method's result alone does not).
    function widestDigit(metrics) {
        const font = metrics.font
        return Math.ceil(Math.max(...Array.from("0123456789", c => metrics.advanceWidth(c))))
    }
    function isDigit(run) {
        return run.length === 1 && run >= "0" && run <= "9"
    }

    readonly property real naturalWidth: {
        const font = fullSize.font
        const digit = widestDigit(fullSize)
        return runs.reduce((sum, run) => sum + (isDigit(run) ? digit : Math.ceil(fullSize.advanceWidth(run))), 0)
    }
    readonly property real digitWidth: widestDigit(shownSize)

    // One line of the full size high, even when empty or shrunk, as a text that fits its
    // width is.
    implicitWidth: cells.implicitWidth
    implicitHeight: Math.max(cells.implicitHeight, emptyLine.implicitHeight)
    // Where the digits stand, so that a row can align the figure on its texts' baseline.
    baselineOffset: cells.y + shownSize.ascent

    Text {
        id: emptyLine
        visible: false
        font.pixelSize: figure.pixelSize
        font.weight: figure.weight
    }

    // Read out whole, not cell by cell.
    Accessible.role: Accessible.StaticText
    Accessible.name: text

    // One cell a run, with what it needs to draw itself.
    readonly property var cellList: runs.map(run => ({
        "run": run,
        "width": isDigit(run) ? digitWidth : -1,
        "pixelSize": shownPixelSize,
        "weight": weight,
        "color": color
    }))

    Row {
        id: cells
        anchors.verticalCenter: parent.verticalCenter

        Repeater {
            model: figure.cellList

            Text {
                required property var modelData

                width: modelData.width >= 0 ? modelData.width : implicitWidth
                horizontalAlignment: Text.AlignHCenter
                textFormat: Text.PlainText
                text: modelData.run
                font.pixelSize: modelData.pixelSize
                font.weight: modelData.weight
                color: modelData.color
                Accessible.ignored: true
            }
        }
    }
}
