import QtQuick
import QtQuick.Controls
import Parlio.Look

// A chevron that steps to the previous or next period: a 26 × 26 square, clickable all over,
// faint and inert when it cannot step. Tab stops on it while it can step; Space and Return
// press it, and it then draws as under the pointer.
Item {
    id: button

    property string icon
    property string help
    property bool hover: false
    // Drawn as under the pointer: hovered, or holding the keyboard.
    readonly property bool lit: hover || activeFocus

    signal action()

    activeFocusOnTab: true

    Keys.onPressed: event => {
        if (Kit.pressesButton(event))
            button.action()
    }

    implicitWidth: 26
    implicitHeight: 26

    Symbol {
        anchors.centerIn: parent
        name: button.icon
        size: 12
        color: !button.enabled ? UI.tint(0.2) : button.lit ? UI.ink : UI.soft
    }

    FocusRing {
        controlRadius: 6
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
