import QtQuick
import QtQuick.Layouts
import Parlio.Look

// The short wait while the account examines its stored session.
ColumnLayout {
    spacing: 14

    GateBrand {
        Layout.fillWidth: true
        mood: "content"
    }

    Row {
        Layout.alignment: Qt.AlignHCenter
        spacing: 8

        GateSpinner {
            anchors.verticalCenter: parent.verticalCenter
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: "Vérification de ta session…"
            color: UI.soft
            font.pixelSize: 13
        }
    }
}
