import QtQuick
import QtQuick.Layouts
import Parlio.Look

// One row of a tool page's ruled list: its children side by side, 18 apart, 12 of space
// above and below, with a hairline over its top edge. Give each child
// `Layout.alignment: Qt.AlignBaseline` to line them up on their first text baseline (a
// button sets its own baselineOffset to its label's).
//
//     ToolRow { width: parent.width
//         Text { Layout.alignment: Qt.AlignBaseline; Layout.preferredWidth: 230; … }
//         Text { Layout.alignment: Qt.AlignBaseline; Layout.fillWidth: true; … } }
Item {
    id: row

    default property alias content: layout.data

    implicitWidth: layout.implicitWidth
    implicitHeight: layout.implicitHeight + 24

    RowLayout {
        id: layout
        y: 12
        width: row.width
        spacing: 18
    }

    Rectangle {
        objectName: "rule"
        width: row.width
        height: 1
        color: UI.hairline
    }
}
