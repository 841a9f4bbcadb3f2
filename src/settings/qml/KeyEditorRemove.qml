import QtQuick
import QtQuick.Controls
import Parlio.Look

// The small cross that removes a key. Tab stops on it; Space and Return remove the key.
Item {
    id: remove

    signal action()

    property bool hover: false

    implicitWidth: 16
    implicitHeight: 30
    activeFocusOnTab: true

    Keys.onPressed: event => {
        if (Kit.pressesButton(event))
            remove.action()
    }

    FocusRing {
        controlRadius: 4
    }

    Symbol {
        anchors.centerIn: parent
        name: "xmark"
        size: 9
        color: UI.faint
    }

    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        onEntered: remove.hover = true
        onExited: remove.hover = false
        onClicked: remove.action()
    }

    ToolTip.text: "Retirer ce raccourci"
    ToolTip.visible: hover
    ToolTip.delay: 600

    Accessible.role: Accessible.Button
    Accessible.name: "Retirer ce raccourci"
    Accessible.onPressAction: action()
}
