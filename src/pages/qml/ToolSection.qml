import QtQuick
import QtQuick.Layouts
import Parlio.Look

// A section of a tool page: a heading line (title 13 semibold soft; `trailing`, when not
// empty, 12 faint at the right end), 8 above the body, whose children stack with no space
// and end on a hairline drawn over the body's bottom edge. Usually one ToolRow per item:
//
//     ToolSection { width: parent.width; title: "Tes snippets"; trailing: "3"
//         ToolRow { width: parent.width; … } }
//
// Children should take the section's width (width: parent.width).
Column {
    id: section

    property string title
    property string trailing
    default property alias content: body.data

    spacing: 8

    RowLayout {
        width: section.width

        Text {
            objectName: "sectionTitle"
            text: section.title
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: UI.soft
        }
        Item {
            Layout.fillWidth: true
        }
        Text {
            objectName: "sectionTrailing"
            visible: section.trailing !== ""
            text: section.trailing
            font.pixelSize: 12
            color: UI.faint
        }
    }

    Item {
        width: section.width
        height: body.height

        Column {
            id: body
            width: parent.width
        }
        Rectangle {
            objectName: "rule"
            y: parent.height - 1
            width: parent.width
            height: 1
            color: UI.hairline
        }
    }
}
