import QtQuick
import Parlio.Look

// A message being written, for the step scenes: the text (or a dimmed "Message" while
// empty and without a caret) followed by a caret "|" when `caret`, on an ink bubble at
// least 60 high. Its width is the item's width (190 unless set).
Item {
    id: bubble

    property string text
    property bool caret: false

    readonly property string shown: text.length > 0 || caret ? text : "Message"

    function escaped(s) {
        return s.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;").replace(/\n/g, "<br>")
    }

    implicitWidth: 190
    implicitHeight: Math.max(60, line.implicitHeight + 20)

    Rectangle {
        anchors.fill: parent
        radius: 16
        color: UI.ink
    }

    Text {
        id: line
        objectName: "bubbleText"
        x: 14
        y: 10
        width: bubble.width - 28
        wrapMode: Text.Wrap
        maximumLineCount: 3
        elide: Text.ElideRight
        textFormat: Text.StyledText
        font.pixelSize: 15
        font.weight: Font.Medium
        color: UI.onInk
        text: "<font color=\"" + (bubble.text.length > 0 ? String(UI.onInk)
                                    : String(Qt.rgba(UI.onInk.r, UI.onInk.g, UI.onInk.b, 0.35))) + "\">"
              + bubble.escaped(bubble.shown) + "</font>"
              + (bubble.caret ? "<font color=\"" + String(UI.soft) + "\">|</font>" : "")
    }
}
