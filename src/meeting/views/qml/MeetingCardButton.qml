import QtQuick

// "Oui" and "Ouvrir": dark text on a cream rounded button 22 points high, clickable as a whole.
Rectangle {
    id: button

    property string label

    signal action()

    implicitWidth: caption.implicitWidth + 24
    implicitHeight: 22
    radius: 6
    color: Qt.rgba(245 / 255, 245 / 255, 247 / 255, 1)

    Text {
        id: caption
        anchors.centerIn: parent
        text: button.label
        font.pixelSize: 12 // 11.5: pixel sizes are whole
        font.weight: Font.DemiBold
        color: Qt.rgba(29 / 255, 29 / 255, 31 / 255, 1)
    }
    TapHandler {
        enabled: button.enabled
        onTapped: button.action()
    }
    Accessible.role: Accessible.Button
    Accessible.name: label
    Accessible.onPressAction: action()
}
