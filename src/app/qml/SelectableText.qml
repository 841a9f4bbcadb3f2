import QtQuick
import Parlio.App

// Plain words at 14 points that wrap to their full height and can be selected with the
// mouse and copied, with `lineSpacing` points between their lines. The panel that shows
// them never takes the keyboard focus, so Ctrl+C cannot reach them: a right click offers
// "Copier" for the selection.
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

    // Takes only the right button: the left one still selects.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.RightButton
        onClicked: mouse => menu.popup(edit.mapToGlobal(mouse.x, mouse.y), edit.selectedText)
    }

    SelectionMenu {
        id: menu
        objectName: "selectionMenu"
    }
}
