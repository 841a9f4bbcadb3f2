import QtQuick
import Parlio.App

// Plain words at 14 points that wrap to their full height and can be selected with the
// mouse and copied, with `lineSpacing` points between their lines.
TextEdit {
    id: edit

    property real lineSpacing: 0

    readOnly: true
    selectByMouse: true
    textFormat: TextEdit.PlainText
    wrapMode: TextEdit.Wrap
    font.pixelSize: 14
    selectionColor: Qt.rgba(1, 1, 1, 0.25)
    selectedTextColor: color

    TextLineSpacing {
        document: edit.textDocument
        spacing: edit.lineSpacing
    }
}
