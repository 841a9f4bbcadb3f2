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
        // The label may come from a stored record (a translation's language code): shown as
        // written, never as markup.
        textFormat: Text.PlainText
        font.pixelSize: 10
        font.bold: true
    }
}
