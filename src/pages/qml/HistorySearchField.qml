import QtQuick
import Parlio.Look

// The history page's search field: a magnifying glass and a plain text field with its
// placeholder, 260 × 34 on a rounded tint. `text` is what is typed. Tab stops in it, and
// the field shows a focus ring while it has the keyboard.
Rectangle {
    id: field

    property alias text: input.text

    implicitWidth: 260
    implicitHeight: 34
    radius: 10
    color: UI.tint(0.07)

    FocusRing {
        controlRadius: field.radius
        visible: input.activeFocus
    }

    Row {
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        spacing: 8

        Symbol {
            anchors.verticalCenter: parent.verticalCenter
            name: "magnifyingglass"
            size: 12
            color: UI.faint
        }
        Item {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 12 - 8
            height: input.implicitHeight

            TextInput {
                id: input
                objectName: "searchInput"
                anchors.fill: parent
                font.pixelSize: 13
                color: UI.ink
                clip: true
                selectByMouse: true
                activeFocusOnTab: true
            }
            Text {
                visible: input.text.length === 0
                anchors.fill: parent
                text: "Rechercher une dictée"
                font.pixelSize: 13
                color: UI.faint
            }
        }
    }
}
