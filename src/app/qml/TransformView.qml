import QtQuick
import QtQuick.Controls
import Parlio.Look
import Parlio.App

// The voice-command result card: the command as its title with a note that the result is on
// the clipboard, the text it was applied to (when known), the result in a scroll area of
// the model's height, and a copy button. A 580-point card in a transparent 10-point margin,
// in the dark look whatever the desktop's; as high as its content.
Item {
    id: view

    required property TransformModel m
    // The close button; the panel hides its window.
    signal closeClicked()

    Appearance.forced: "night"
    implicitWidth: 600
    implicitHeight: Math.ceil(card.height) + 20

    Rectangle {
        id: card
        objectName: "transformCard"
        x: 10
        y: 10
        width: 580
        // Summed here rather than read from the column, whose layout waits for a frame:
        // the panel measures the card before it is ever drawn.
        height: 32 + header.height + column.spacing
            + (source.visible ? source.height + column.spacing : 0)
            + view.m.textHeight + column.spacing + footer.height
        radius: 16
        color: Flavor.ink
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.12)

        // Movable by its background: the window system moves the window.
        DragHandler {
            target: null
            onActiveChanged: if (active && view.Window.window)
                view.Window.window.startSystemMove()
        }

        Column {
            id: column
            x: 16
            y: 16
            width: 548
            spacing: 12

            Row {
                id: header
                width: parent.width
                height: Math.max(28, titleText.implicitHeight + 1 + noteText.implicitHeight)
                spacing: 10

                NimboView {
                    anchors.verticalCenter: parent.verticalCenter
                    mood: "fier"
                    size: 28
                    blink: false
                }

                Column {
                    id: titles
                    anchors.verticalCenter: parent.verticalCenter
                    width: header.width - 28 - 24 - 2 * header.spacing
                    spacing: 1

                    Text {
                        id: titleText
                        objectName: "transformTitle"
                        width: parent.width
                        text: view.m.title
                        textFormat: Text.PlainText
                        font.pixelSize: 13
                        font.weight: Font.DemiBold
                        color: "white"
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }

                    Text {
                        id: noteText
                        objectName: "transformNote"
                        text: "Copié dans le presse-papiers"
                        font.pixelSize: 11
                        color: UI.faint
                    }
                }

                Rectangle {
                    objectName: "transformClose"
                    anchors.verticalCenter: parent.verticalCenter
                    width: 24
                    height: 24
                    radius: 12
                    color: Qt.rgba(1, 1, 1, 0.08)

                    Symbol {
                        anchors.centerIn: parent
                        name: "xmark"
                        size: 10
                        color: UI.soft
                    }

                    MouseArea {
                        anchors.fill: parent
                        onClicked: view.closeClicked()
                    }
                }
            }

            Rectangle {
                id: source
                objectName: "transformSource"
                visible: view.m.source.length > 0
                width: parent.width
                height: visible ? originText.implicitHeight + sourceColumn.spacing + sourceText.implicitHeight + 14 : 0
                radius: 8
                color: Qt.rgba(1, 1, 1, 0.05)

                Column {
                    id: sourceColumn
                    x: 10
                    y: 7
                    width: parent.width - 20
                    spacing: 3

                    Text {
                        id: originText
                        objectName: "transformOrigin"
                        width: parent.width
                        text: view.m.origin
                        textFormat: Text.PlainText
                        font.pixelSize: 10
                        font.weight: Font.DemiBold
                        color: UI.faint
                    }

                    Text {
                        id: sourceText
                        objectName: "transformSourceText"
                        width: parent.width
                        text: view.m.source
                        textFormat: Text.PlainText
                        font.pixelSize: 12
                        color: UI.soft
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                    }
                }
            }

            Flickable {
                id: scroller
                objectName: "transformScroll"
                width: parent.width
                height: view.m.textHeight
                clip: true
                contentWidth: width
                contentHeight: body.implicitHeight
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {
                    policy: scroller.contentHeight > scroller.height ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
                }

                TransformBody {
                    id: body
                    width: scroller.width - 6
                    text: view.m.result
                    color: "white"
                }
            }

            Item {
                id: footer
                width: parent.width
                height: 30

                Rectangle {
                    objectName: "transformCopy"
                    anchors.right: parent.right
                    width: copyLabel.implicitWidth + 28
                    height: 30
                    radius: 8
                    color: UI.accent

                    Text {
                        id: copyLabel
                        anchors.centerIn: parent
                        text: "Copié"
                        font.pixelSize: 12
                        font.weight: Font.DemiBold
                        color: UI.onAccent
                    }

                    MouseArea {
                        anchors.fill: parent
                        onClicked: view.m.copyResult()
                    }
                }
            }
        }
    }
}
