import QtQuick
import Parlio.Look
import Parlio.App

// A voice command's result: a conversation of speaker turns when the text reads as a chat
// transcript, else its paragraphs. The words can be selected and copied; the turn headers
// cannot. As high as its content at the width its parent gives it.
//
//     TransformBody { width: 320; text: result; color: "white" }
Item {
    id: body

    property string text
    // The colour of the words, the enclosing view's own text colour.
    property color color: "white"

    implicitHeight: layout.conversation ? turns.height : paragraphs.height

    TransformLayout {
        id: layout
        text: body.text
    }

    Column {
        id: turns
        visible: layout.conversation
        width: body.width
        spacing: 6

        Repeater {
            model: layout.conversation ? layout.turns : []

            Column {
                required property var modelData
                width: turns.width
                spacing: 4

                Item {
                    objectName: "turnHeader"
                    visible: modelData.header
                    width: parent.width
                    height: visible ? modelData.headerTop + header.height : 0

                    Row {
                        id: header
                        y: modelData.headerTop
                        spacing: 8

                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: modelData.who
                            textFormat: Text.PlainText
                            font.pixelSize: 12
                            font.weight: Font.DemiBold
                            color: UI.accentText
                        }
                        // The times of the turns line up digit under digit.
                        TabularFigures {
                            objectName: "turnTime"
                            anchors.verticalCenter: parent.verticalCenter
                            text: modelData.time
                            pixelSize: 11
                            color: UI.faint
                        }
                    }
                }

                Rectangle {
                    width: parent.width
                    height: bubbleText.height + 18
                    radius: 12
                    color: Qt.rgba(1, 1, 1, 0.06)

                    SelectableText {
                        id: bubbleText
                        objectName: "bubbleText"
                        x: 12
                        y: 9
                        width: parent.width - 24
                        text: modelData.text
                        color: body.color
                        lineSpacing: 3
                    }
                }
            }
        }
    }

    Column {
        id: paragraphs
        visible: !layout.conversation
        width: body.width
        spacing: 10

        Repeater {
            model: layout.conversation ? [] : layout.paragraphs

            SelectableText {
                objectName: "paragraph"
                required property string modelData
                width: paragraphs.width
                text: modelData
                color: body.color
                lineSpacing: 4
            }
        }
    }
}
