import QtQuick
import Parlio.Look

// A mock application window of the films: a plain title bar (`title` and a close cross, as
// on a Linux desktop), then the content (the children of this item) padded 24, on a faint rounded pane.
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

        Text {
            objectName: "windowTitle"
            anchors.verticalCenter: parent.verticalCenter
            x: 16
            width: parent.width - 60
            elide: Text.ElideRight
            text: window.title
            font.pixelSize: 12
            font.weight: Font.Medium
            color: UI.faint
        }
        // A desktop window's own close button, at the right as most Linux desktops put it.
        Symbol {
            objectName: "closeButton"
            anchors.verticalCenter: parent.verticalCenter
            anchors.right: parent.right
            anchors.rightMargin: 14
            name: "xmark"
            size: 9
            color: UI.tint(0.3)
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
