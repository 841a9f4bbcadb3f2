import QtQuick
import Parlio.Look

// The small accent button of the settings rows ("Autoriser", "Installer"): the word in
// 12-point semibold on the accent colour, 28 high. Tab stops on it; Space and Return press it.
Rectangle {
    id: button

    property string title

    signal action()

    implicitWidth: label.implicitWidth + 28
    implicitHeight: 28
    radius: 8
    color: UI.accent
    activeFocusOnTab: true

    Keys.onPressed: event => {
        if (Kit.pressesButton(event))
            button.action()
    }

    FocusRing {
        controlRadius: button.radius
    }

    Text {
        id: label
        anchors.centerIn: parent
        text: button.title
        color: UI.onAccent
        font.pixelSize: 12
        font.weight: Font.DemiBold
    }

    MouseArea {
        anchors.fill: parent
        onClicked: button.action()
    }

    Accessible.role: Accessible.Button
    Accessible.name: title
    Accessible.onPressAction: action()
}
