import QtQuick
import Parlio.Look

// A small capsule label of the row's meta line ("Transform", "Carnet", "→ EN").
Rectangle {
    property alias text: label.text
    property alias textColor: label.color

    implicitWidth: label.implicitWidth + 10
    implicitHeight: label.implicitHeight + 2
    radius: height / 2

    Text {
        id: label
        anchors.centerIn: parent
        font.pixelSize: 10
        font.bold: true
    }
}
