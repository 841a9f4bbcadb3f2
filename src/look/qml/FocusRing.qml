import QtQuick
import Parlio.Look

// Where the keyboard is: a 2-point accent ring drawn just outside the control it is put in,
// shown while that control has the active focus (Tab reached it). `controlRadius` is the
// control's own corner radius, so that the ring follows its shape.
//
//     PillToggle { … FocusRing { controlRadius: height / 2 } }
Rectangle {
    property real controlRadius: 8

    objectName: "focusRing"
    anchors.fill: parent
    anchors.margins: -3
    radius: controlRadius + 3
    color: "transparent"
    border.width: 2
    border.color: UI.accentText
    visible: parent !== null && parent.activeFocus
}
