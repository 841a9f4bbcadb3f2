import QtQuick
import QtQuick.Controls
import Parlio.Look

// A chevron that steps to the previous or next period: a 26 × 26 square, clickable all over,
// faint and inert when it cannot step.
Item {
    id: button

    property string icon
    property string help
    property bool hover: false

    signal action()

    implicitWidth: 26
    implicitHeight: 26

    Symbol {
        anchors.centerIn: parent
        name: button.icon
        size: 12
        color: !button.enabled ? UI.tint(0.2) : button.hover ? UI.ink : UI.soft
    }

    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        onEntered: button.hover = true
        onExited: button.hover = false
        onClicked: button.action()
    }

    ToolTip.text: help
    ToolTip.visible: hover && help.length > 0
    ToolTip.delay: 600

    Accessible.role: Accessible.Button
    Accessible.name: help
    Accessible.onPressAction: if (enabled) action()
}
