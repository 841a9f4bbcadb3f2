import QtQuick
import QtQuick.Layouts
import Parlio.Look

// Today's six figures side by side between two hairlines, each a value over its label.
Item {
    id: line

    // Objects with `value` and `label`.
    property var figures: []

    objectName: "today"
    implicitHeight: row.implicitHeight + 32

    Rectangle {
        width: parent.width
        height: 1
        color: UI.hairline
    }

    RowLayout {
        id: row
        y: 16
        width: parent.width
        spacing: 0

        Repeater {
            model: line.figures

            ColumnLayout {
                required property var modelData
                objectName: "figure"
                Layout.alignment: Qt.AlignTop
                Layout.fillWidth: true
                Layout.preferredWidth: row.width / Math.max(1, line.figures.length)
                Layout.rightMargin: 12
                spacing: 3

                Text {
                    objectName: "value"
                    Layout.fillWidth: true
                    text: modelData.value
                    font.pixelSize: 28
                    font.weight: Font.DemiBold
                    font.letterSpacing: -0.6
                    color: UI.ink
                    maximumLineCount: 1
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: 17
                }
                Text {
                    objectName: "label"
                    Layout.fillWidth: true
                    text: modelData.label
                    font.pixelSize: 13
                    color: UI.soft
                    wrapMode: Text.WordWrap
                    // A narrow window gives the longest label, the typing speed's, three lines.
                    maximumLineCount: 3
                }
            }
        }
    }

    Rectangle {
        y: parent.height - 1
        width: parent.width
        height: 1
        color: UI.hairline
    }
}
