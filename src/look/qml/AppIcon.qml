import QtQuick
import Parlio.Look

// The icon of an application, `size` × `size`. `path` is the application's desktop entry
// or executable; its icon is asked of the desktop once per path for the whole run
// (AppIconCache). An empty path shows a placeholder: a text cursor on a rounded tint.
Item {
    id: icon

    property string path
    property real size: 28

    implicitWidth: size
    implicitHeight: size

    Rectangle {
        objectName: "placeholder"
        visible: icon.path.length === 0
        anchors.fill: parent
        radius: 0.22 * icon.size
        color: UI.tint(0.1)

        Symbol {
            anchors.centerIn: parent
            name: "text.cursor"
            size: 0.45 * icon.size
            color: UI.soft
        }
    }

    AppIconImage {
        objectName: "image"
        visible: icon.path.length > 0
        anchors.fill: parent
        path: icon.path
    }
}
