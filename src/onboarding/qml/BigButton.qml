import QtQuick
import Parlio.Look

// The tutorial's primary button: a large accent button at least 260 × 50 whose title is
// never cut. With `isDefault` it also answers the Return key wherever the keyboard is, except
// on a control that takes Return itself. Tab stops on it, with the kit's ring, and Space or
// Return press it.
Item {
    id: button

    property string title
    property bool isDefault: true

    signal action()

    implicitWidth: Math.max(260, label.implicitWidth + 56)
    implicitHeight: 50
    activeFocusOnTab: true

    Keys.onShortcutOverride: event => Kit.keepButtonKey(event)
    Keys.onPressed: event => {
        if (Kit.pressesButton(event))
            button.action()
    }

    Accessible.role: Accessible.Button
    Accessible.name: title
    Accessible.onPressAction: button.action()

    Rectangle {
        anchors.fill: parent
        radius: 14
        color: UI.accent
        opacity: area.containsMouse ? 0.88 : 1
    }

    FocusRing {
        controlRadius: 14
    }

    Text {
        id: label
        anchors.centerIn: parent
        text: button.title
        textFormat: Text.PlainText
        color: UI.onAccent
        font.pixelSize: 18
        font.weight: Font.DemiBold
        maximumLineCount: 1
    }

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: button.action()
    }

    Shortcut {
        sequences: ["Return", "Enter"]
        enabled: button.isDefault && button.visible && button.enabled
        onActivated: button.action()
    }
}
