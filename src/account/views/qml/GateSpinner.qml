import QtQuick
import Parlio.Look

// A small spinning progress indicator: twelve spokes fading round a circle. It stands still
// while the theme is frozen (renders of the screen generator).
Item {
    id: spinner

    property color color: UI.soft
    property int step: 0

    implicitWidth: 16
    implicitHeight: 16

    Repeater {
        model: 12
        Rectangle {
            required property int index
            x: spinner.width / 2 - width / 2
            y: 0
            width: 1.8
            height: spinner.height * 0.28
            radius: width / 2
            color: spinner.color
            opacity: 0.2 + 0.8 * ((12 + index - spinner.step) % 12) / 11
            transform: Rotation {
                origin.x: 0.9
                origin.y: spinner.height / 2
                angle: index * 30
            }
        }
    }

    Timer {
        interval: 80
        repeat: true
        running: spinner.visible && !Theme.frozen
        onTriggered: spinner.step = (spinner.step + 1) % 12
    }
}
