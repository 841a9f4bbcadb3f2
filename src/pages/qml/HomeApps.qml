import QtQuick
import QtQuick.Layouts
import Parlio.Look

// "Où tu dictes le plus": this computer's top applications.
ColumnLayout {
    id: section

    // TopApps rows: objects with `name`, `path` and `words`.
    property var apps: []

    spacing: 12

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 10

        Text {
            Layout.fillWidth: true
            Layout.preferredHeight: 18
            verticalAlignment: Text.AlignVCenter
            text: "Où tu dictes le plus"
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: UI.soft
        }
        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: UI.hairline
        }
    }

    TopApps {
        objectName: "topApps"
        Layout.fillWidth: true
        apps: section.apps
    }
}
