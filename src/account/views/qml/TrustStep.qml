import QtQuick
import QtQuick.Layouts
import Parlio.Look

// One numbered step of the accessibility-lost page: a 52-point row with a hairline above.
ColumnLayout {
    id: step

    property string number
    property string text
    property Component trailing

    Layout.fillWidth: true
    spacing: 0

    Rectangle {
        Layout.fillWidth: true
        implicitHeight: 1
        color: UI.hairline
    }

    RowLayout {
        Layout.fillWidth: true
        Layout.preferredHeight: 51
        spacing: 14

        // Digits of equal width: the numbers of the steps stand in one column.
        TabularFigures {
            objectName: "stepNumber"
            text: step.number
            color: UI.soft
            pixelSize: 14
            weight: Font.DemiBold
        }
        Text {
            text: step.text
            color: UI.ink
            font.pixelSize: 14
            font.weight: Font.Medium
        }
        Item {
            Layout.fillWidth: true
        }
        Loader {
            sourceComponent: step.trailing
        }
    }
}
