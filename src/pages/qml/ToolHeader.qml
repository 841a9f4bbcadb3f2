import QtQuick
import Parlio.Look

// The title of a tool page (26, semibold) over its lead sentence (14, soft), 6 apart. The
// lead wraps onto as many lines as the width needs and is never cut.
//
//     ToolHeader { width: parent.width; title: "Snippets"; lead: "Tu dis quelques mots…" }
Column {
    id: header

    property string title
    property string lead

    spacing: 6

    Text {
        objectName: "toolTitle"
        width: header.width
        text: header.title
        font.pixelSize: 26
        font.weight: Font.DemiBold
        color: UI.ink
        wrapMode: Text.WordWrap
    }
    Text {
        objectName: "toolLead"
        width: header.width
        text: header.lead
        font.pixelSize: 14
        color: UI.soft
        wrapMode: Text.WordWrap
    }
}
