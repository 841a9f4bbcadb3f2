import QtQuick

// The dark glass of the floating bars (the meeting panel's cards, the mandatory update
// pop-up), with the content as its children. X11 has no blurring material: the glass is a
// translucent black over the window's transparent pixels (opaque where no compositor runs),
// with a faint white hairline inside the edge, drawn over the content. `mode` says what a
// still picture needs: "live" as in the application, "shape" only the silhouette in opaque
// white (a mask), "clear" the content and its tint without anything behind them.
Item {
    id: glass

    property real radius: 10
    property string mode: "live"
    default property alias content: holder.data

    Rectangle {
        objectName: "glassShape"
        visible: glass.mode === "shape"
        anchors.fill: parent
        radius: glass.radius
        color: "white"
    }
    Rectangle {
        objectName: "glassTint"
        visible: glass.mode !== "shape"
        anchors.fill: parent
        radius: glass.radius
        color: Qt.rgba(0, 0, 0, 0.82)
    }
    Item {
        id: holder
        anchors.fill: parent
    }
    Rectangle {
        objectName: "glassStroke"
        anchors.fill: parent
        radius: glass.radius
        color: "transparent"
        border.width: 0.5
        border.color: Qt.rgba(1, 1, 1, 0.09)
    }
}
