import QtQuick
import Parlio.Look

// A mock application window of the films: a title bar with three dots and `title`, then
// the content (the children of this item) padded 24, on a faint rounded pane.
Rectangle {
    id: window

    property string title
    default property alias content: body.data

    radius: 12
    color: UI.tint(0.04)

    Rectangle {
        anchors.fill: parent
        anchors.margins: 0.5
        radius: 11.5
        color: "transparent"
        border.color: UI.hairline
        border.width: 1
    }

    Item {
        id: titleBar
        width: parent.width
        height: 36

        Row {
            anchors.verticalCenter: parent.verticalCenter
            x: 14
            spacing: 6
            Repeater {
                model: 3
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 9
                    height: 9
                    radius: 4.5
                    color: UI.tint(0.16)
                }
            }
            Text {
                objectName: "windowTitle"
                anchors.verticalCenter: parent.verticalCenter
                leftPadding: 8
                text: window.title
                font.pixelSize: 12
                font.weight: Font.Medium
                color: UI.faint
            }
        }
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 1
            color: UI.hairline
        }
    }

    Item {
        id: body
        anchors.fill: parent
        anchors.topMargin: titleBar.height + 24
        anchors.leftMargin: 24
        anchors.rightMargin: 24
        anchors.bottomMargin: 24
    }
}
