import QtQuick
import QtQuick.Layouts
import Parlio.Look
import Parlio.Pages

// One row of the snippets page: the quoted trigger (14 semibold, in a column `triggerWidth`
// wide, wrapping), the text (14 soft, taking the rest; cut after `maximumLines` when set),
// then the row's own control, given as the child.
ToolRow {
    id: row

    property real triggerWidth: 230
    property string quoted
    property string text
    // 0: the text wraps onto as many lines as it needs.
    property int maximumLines: 0

    Text {
        objectName: "trigger"
        Layout.alignment: Qt.AlignBaseline
        Layout.preferredWidth: row.triggerWidth
        Layout.maximumWidth: row.triggerWidth
        // The user's own trigger and text: shown as typed, tags included.
        textFormat: Text.PlainText
        text: row.quoted
        font.pixelSize: 14
        font.weight: Font.DemiBold
        color: UI.ink
        wrapMode: Text.WordWrap
    }
    // The text is given its width by a binding, not by the layout: a Text that the layout
    // widens after a first layout at its natural width keeps that layout's lines, and the
    // last line shown then lacks its ellipsis.
    Item {
        Layout.alignment: Qt.AlignBaseline
        Layout.fillWidth: true
        implicitHeight: shownText.implicitHeight
        baselineOffset: shownText.baselineOffset

        Text {
            id: shownText
            objectName: "snippetText"
            width: parent.width
            textFormat: Text.PlainText
            text: row.text
            font.pixelSize: 14
            color: UI.soft
            wrapMode: Text.WordWrap
            maximumLineCount: row.maximumLines > 0 ? row.maximumLines : 100000
            elide: row.maximumLines > 0 ? Text.ElideRight : Text.ElideNone
        }
    }
}
