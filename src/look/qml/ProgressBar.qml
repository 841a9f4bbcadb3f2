import QtQuick
import Parlio.Look

// A horizontal bar on a track, filling whatever size its parent gives (the caller sets the
// height). The filled part is `value` of the track's width, never narrower than 4 points and
// not clamped: 0 still shows a 4-point stub, 1.5 overflows the track.
Item {
    id: bar

    property real value: 0
    property color color: UI.soft

    Rectangle {
        objectName: "track"
        anchors.fill: parent
        radius: height / 2
        color: UI.tint(0.1)
    }

    Rectangle {
        objectName: "fill"
        width: Math.max(bar.width * bar.value, 4)
        height: bar.height
        radius: height / 2
        color: bar.color
    }
}
