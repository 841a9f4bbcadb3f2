import QtQuick
import QtQuick.Layouts
import Parlio.Look

// A coloured symbol beside a short secondary text. The text wraps over as many lines as it
// needs; the symbol stays beside its first line; the note fills the width it is offered.
RowLayout {
    id: note

    property string text
    property string icon
    property color color: UI.soft
    // The note's height on a single line: a form keeps that room for a note to come.
    readonly property real lineHeight: Math.ceil(Math.max(firstLine.height,
                                                          symbol.Layout.topMargin + symbol.size))

    spacing: 8
    Layout.fillWidth: true

    Symbol {
        id: symbol
        Layout.alignment: Qt.AlignTop
        // Lowered to sit on the first line of text.
        Layout.topMargin: 1 + (firstLine.height - size) / 2
        name: note.icon
        size: 12
        color: note.color
    }

    Text {
        Layout.fillWidth: true
        Layout.alignment: Qt.AlignTop
        text: note.text
        color: UI.soft
        font.pixelSize: 12
        wrapMode: Text.Wrap
        Accessible.role: Accessible.StaticText
        Accessible.name: text

        FontMetrics {
            id: firstLine
            font.pixelSize: 12
        }
    }
}
