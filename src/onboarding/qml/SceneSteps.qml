import QtQuick
import Parlio.Look

// The three-step guide beside a film. `steps` is a list of {title, detail}; row i is lit
// when `active` is 0 or i + 1, and only the row of `active` carries the accent bar.
Column {
    id: guide

    property int active: 0
    property var steps: []

    width: 230
    spacing: 0

    // Every step number sits in a box as wide as the widest digit, the way tabular digits
    // would: the titles beside them line up whatever the number.
    FontMetrics {
        id: digits
        font.pixelSize: 22
        font.weight: Font.DemiBold
    }
    readonly property real numberWidth: Math.ceil(Math.max(...Array.from("0123456789", c => digits.advanceWidth(c))))

    Repeater {
        model: guide.steps

        Item {
            id: row

            required property var modelData
            required property int index
            readonly property bool lit: guide.active === 0 || guide.active === index + 1

            objectName: "step"
            width: guide.width
            height: texts.implicitHeight + 36

            Text {
                id: number
                objectName: "stepNumber"
                // On the title's first baseline.
                y: texts.y + title.y + title.baselineOffset - baselineOffset
                width: guide.numberWidth
                horizontalAlignment: Text.AlignHCenter
                text: row.index + 1
                font.pixelSize: 22
                font.weight: Font.DemiBold
                color: row.lit ? UI.accentText : UI.faint
            }
            Column {
                id: texts
                x: number.width + 12
                y: 18
                width: row.width - x
                spacing: 3
                Text {
                    id: title
                    objectName: "stepTitle"
                    width: parent.width
                    text: row.modelData.title
                    font.pixelSize: 14
                    font.weight: Font.DemiBold
                    color: row.lit ? UI.ink : UI.soft
                    wrapMode: Text.Wrap
                }
                Text {
                    objectName: "stepDetail"
                    width: parent.width
                    text: row.modelData.detail
                    font.pixelSize: 13
                    color: row.lit ? UI.soft : UI.faint
                    wrapMode: Text.Wrap
                }
            }
            Rectangle {
                objectName: "accentBar"
                visible: guide.active === row.index + 1
                x: -12
                y: 14
                width: 2
                height: row.height - 28
                color: UI.accent
            }
        }
    }
}
