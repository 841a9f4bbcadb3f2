import QtQuick
import Parlio.Look
import Parlio.App

// Three dots that pulse one after the other while the text is being made; still while
// the theme is frozen.
Row {
    id: dots

    property real seconds: Motion.seconds()

    spacing: 4

    Timer {
        interval: 125
        repeat: true
        running: dots.visible && !Theme.frozen
        onTriggered: dots.seconds = Motion.seconds()
    }

    Repeater {
        model: 3

        Rectangle {
            required property int index
            width: 4
            height: 4
            radius: 2
            color: Flavor.cream
            opacity: PillRules.dotOpacity(dots.seconds, index)
        }
    }
}
