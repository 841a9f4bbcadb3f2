import QtQuick
import Parlio.Look

// One button of a meeting detail's action bar: its title in 12 pt semibold on a rounded
// fill, 30 high; primary on the accent colour, otherwise on a light tint. Emits clicked(),
// also for Space or Return once Tab is on it.
Rectangle {
    id: button

    property string title
    property bool primary: false

    signal clicked()

    activeFocusOnTab: true

    Keys.onPressed: event => {
        if (Kit.pressesButton(event))
            button.clicked()
    }

    implicitWidth: label.implicitWidth + 24
    implicitHeight: 30
    radius: 8
    color: primary ? UI.accent : UI.tint(0.08)

    Text {
        id: label
        anchors.centerIn: parent
        text: button.title
        font.pixelSize: 12
        font.weight: Font.DemiBold
        color: button.primary ? UI.onAccent : UI.ink
    }
    FocusRing {
        controlRadius: button.radius
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: button.clicked()
    }
}
