import QtQuick
import Parlio.Look

// A settings row for one permission: "Autorisé" in green once granted, otherwise an
// "Autoriser" button that asks for it.
SettingsRow {
    id: row

    property bool granted: false

    signal fix()

    // One of the two at a time; the Row lays out only the visible one.
    Row {
        Row {
            objectName: "grantedMark"
            visible: row.granted
            spacing: 5

            Symbol {
                anchors.verticalCenter: parent.verticalCenter
                name: "checkmark.circle.fill"
                size: 12
                color: UI.matcha
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "Autorisé"
                color: UI.matcha
                font.pixelSize: 12
                font.weight: Font.DemiBold
            }
        }

        SettingsAccentButton {
            objectName: "allowButton"
            visible: !row.granted
            title: "Autoriser"
            onAction: row.fix()
        }
    }
}
