import QtQuick
import QtQuick.Layouts
import Parlio.Look

// The period's totals, one ruled row each: label on the left, value on the right.
ColumnLayout {
    id: totals

    property var rows: []

    spacing: 0

    Repeater {
        model: totals.rows

        Item {
            required property var modelData
            objectName: "total"
            Layout.fillWidth: true
            implicitHeight: Math.max(label.implicitHeight, value.implicitHeight) + 24

            Rectangle {
                width: parent.width
                height: 1
                color: UI.hairline
            }
            Text {
                id: label
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                text: modelData.label
                font.pixelSize: 14
                color: UI.soft
            }
            Text {
                id: value
                objectName: "value"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: modelData.value
                font.pixelSize: 14
                font.weight: Font.Medium
                color: UI.ink
            }
        }
    }

    Rectangle {
        Layout.fillWidth: true
        Layout.preferredHeight: 1
        color: UI.hairline
    }
}
