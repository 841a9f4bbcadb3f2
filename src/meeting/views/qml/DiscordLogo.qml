import QtQuick
import QtQuick.Shapes

// The chat service's mark on its 24-point design grid, scaled to the item's size: the face
// in its blurple, the two eyes cut out of it.
Item {
    id: logo

    implicitWidth: 17
    implicitHeight: 17

    Shape {
        anchors.centerIn: parent
        width: 24
        height: 24
        scale: Math.min(logo.width, logo.height) / 24
        antialiasing: true

        ShapePath {
            fillColor: Qt.rgba(88 / 255, 101 / 255, 242 / 255, 1)
            fillRule: ShapePath.OddEvenFill
            strokeWidth: -1
            PathSvg {
                path: "M20.32 4.37 A19.8 19.8 0 0 0 15.43 2.85 C15.22 3.23 14.98 3.74 14.81 4.15 A18.3 18.3 0 0 0 9.19 4.15 C9.02 3.74 8.77 3.23 8.56 2.85 A19.7 19.7 0 0 0 3.67 4.37 C0.58 8.99 -0.26 13.5 0.16 17.94 A19.9 19.9 0 0 0 6.16 21.14 C6.65 20.48 7.08 19.78 7.45 19.04 A12.9 12.9 0 0 1 5.41 18.06 C5.58 17.94 5.75 17.8 5.91 17.67 A14.2 14.2 0 0 0 18.09 17.67 C18.25 17.8 18.42 17.94 18.59 18.06 A12.9 12.9 0 0 1 16.55 19.04 C16.92 19.78 17.35 20.48 17.84 21.14 A19.8 19.8 0 0 0 23.84 17.94 C24.33 12.79 23 8.32 20.32 4.37 Z M8.02 10.51 A2.15 2.4 0 1 0 8.02 15.31 A2.15 2.4 0 1 0 8.02 10.51 Z M15.99 10.51 A2.15 2.4 0 1 0 15.99 15.31 A2.15 2.4 0 1 0 15.99 10.51 Z"
            }
        }
    }
}
