import QtQuick
import QtQuick.Layouts
import Parlio.Look

// One row of a settings card: the title over its explanation at the leading end, the
// control (the row's children) at the trailing end, centred on the whole text block. The
// explanation wraps and is never cut; it turns green only when `good` is true. The row
// draws no background: the section's card does.
RowLayout {
    id: row

    property string title
    property string detail
    property bool good: false
    default property alias trailing: end.data

    spacing: 14

    ColumnLayout {
        Layout.fillWidth: true
        Layout.leftMargin: 20
        Layout.topMargin: 14
        Layout.bottomMargin: 14
        Layout.alignment: Qt.AlignVCenter
        spacing: 2

        Text {
            objectName: "rowTitle"
            Layout.fillWidth: true
            text: row.title
            color: UI.ink
            // 13.5 points, rounded: font pixel sizes are whole numbers.
            font.pixelSize: 14
            font.weight: Font.Medium
            wrapMode: Text.Wrap
        }
        Text {
            objectName: "rowDetail"
            Layout.fillWidth: true
            visible: text.length > 0
            text: row.detail
            color: row.good ? UI.matcha : UI.soft
            font.pixelSize: 12
            wrapMode: Text.Wrap
        }
    }

    Item {
        id: end
        Layout.rightMargin: 20
        Layout.alignment: Qt.AlignVCenter
        implicitWidth: childrenRect.width
        implicitHeight: childrenRect.height
    }
}
