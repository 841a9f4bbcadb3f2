import QtQuick
import QtQuick.Controls
import Parlio.Look

// The construction shared by FootIcon and IconButton: a symbol centred in a small frame over
// a rounded fill, colours switching at once (no animation) while the pointer is over it.
// The whole frame is clickable; `help` is both the tooltip and the accessible name. With
// `tabStop`, Tab stops on it, Space and Return press it, and it draws as hovered while it has
// the keyboard.
Item {
    id: button

    property string icon
    property string help
    // Follows the pointer; starts false.
    property bool hover: false
    property bool tabStop: false
    // Drawn as under the pointer: hovered, or holding the keyboard.
    readonly property bool lit: hover || activeFocus

    property real symbolSize: 14
    property real radius: 7
    property color hoverSymbolColor: UI.ink
    property color idleSymbolColor: UI.soft
    property color hoverFill: UI.tint(0.08)
    property color idleFill: "transparent"

    signal action()

    activeFocusOnTab: tabStop

    Keys.onPressed: event => {
        if (Kit.pressesButton(event))
            button.action()
    }

    Rectangle {
        objectName: "background"
        anchors.fill: parent
        radius: button.radius
        color: button.lit ? button.hoverFill : button.idleFill
    }

    FocusRing {
        controlRadius: button.radius
    }

    Symbol {
        objectName: "symbol"
        anchors.centerIn: parent
        name: button.icon
        size: button.symbolSize
        color: button.lit ? button.hoverSymbolColor : button.idleSymbolColor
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
    Accessible.onPressAction: action()
}
