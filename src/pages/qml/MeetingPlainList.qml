import QtQuick
import Parlio.Look

// A ruled list of texts without bullets: each row selectable and wrapping, a hairline above
// every row and one below the last. The texts are drawn as written.
Column {
    id: list

    // The texts (a list of strings from C++).
    property var items: []

    Repeater {
        model: list.items

        Item {
            required property string modelData
            width: parent ? parent.width : 0
            implicitHeight: line.implicitHeight + 22

            Rectangle { width: parent.width; height: 1; color: UI.hairline }
            TextEdit {
                id: line
                y: 11
                width: parent.width
                readOnly: true
                selectByMouse: true
                textFormat: TextEdit.PlainText
                text: parent.modelData
                font.pixelSize: 14
                color: UI.ink
                wrapMode: TextEdit.Wrap
            }
        }
    }
    Rectangle { width: list.width; height: 1; color: UI.hairline }
}
