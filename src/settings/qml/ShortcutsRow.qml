import QtQuick
import QtQuick.Layouts
import Parlio.Look

// One row of the shortcuts section: the title over its explanation (wrapping, never cut),
// then the control (the row's children) at the trailing end.
RowLayout {
    id: row

    property string title
    property string detail
    default property alias trailing: end.data

    spacing: 14

    ColumnLayout {
        Layout.fillWidth: true
        Layout.leftMargin: 20
        Layout.topMargin: 12
        Layout.bottomMargin: 12
        Layout.minimumWidth: 80
        spacing: 2

        FractionalSizeText {
            objectName: "rowTitle"
            Layout.fillWidth: true
            text: row.title
            color: UI.ink
            pixelSize: 13.5
            weight: Font.Medium
            wrapMode: Text.Wrap
        }
        Text {
            Layout.fillWidth: true
            text: row.detail
            color: UI.soft
            font.pixelSize: 12
            wrapMode: Text.Wrap
        }
    }

    Item {
        id: end
        Layout.leftMargin: 12 - row.spacing > 0 ? 12 - row.spacing : 0
        Layout.rightMargin: 20
        Layout.alignment: Qt.AlignVCenter
        implicitWidth: childrenRect.width
        implicitHeight: childrenRect.height
    }
}
