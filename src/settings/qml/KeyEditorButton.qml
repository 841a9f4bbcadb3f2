import QtQuick
import QtQuick.Controls
import Parlio.Look

// The button of a key editor: the key's label, or what the editor is doing, on a rounded
// fill that turns accent while its capture is pending. `tone` comes from the editor:
// "recording", "ink" or "soft". Tab stops on it; Space and Return press it as a click does.
Item {
    id: button

    property string text
    property string tone: "soft"
    property string tooltip

    signal action()

    readonly property bool recording: tone === "recording"
    property bool hover: false

    implicitWidth: Math.max(44, label.implicitWidth + 24)
    implicitHeight: 30
    activeFocusOnTab: true

    Keys.onPressed: event => {
        if (Kit.pressesButton(event))
            button.action()
    }

    Rectangle {
        anchors.fill: parent
        radius: 7
        color: button.recording ? UI.accent : UI.tint(0.12)
    }

    FocusRing {
        controlRadius: 7
    }

    Text {
        id: label
        objectName: "keyLabel"
        anchors.centerIn: parent
        text: button.text
        font.pixelSize: 13
        font.weight: Font.DemiBold
        color: button.recording ? UI.onAccent : button.tone === "ink" ? UI.ink : UI.soft
    }

    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        onEntered: button.hover = true
        onExited: button.hover = false
        onClicked: button.action()
    }

    ToolTip.text: tooltip
    ToolTip.visible: hover && tooltip.length > 0
    ToolTip.delay: 600

    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.onPressAction: action()
}
