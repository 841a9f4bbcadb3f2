import QtQuick
import QtQuick.Layouts
import Parlio.Hub
import Parlio.Hub.Types
import Parlio.Look
import Parlio.Pages

// "Dernières dictées": the three newest dictations of the history as compact rows sharing
// a block 196 high, or, with none, a line saying how to dictate.
ColumnLayout {
    id: recent

    required property HomeFigures home
    property Store store: null

    signal selectTab(int tab)

    spacing: 12

    HomeHeading {
        objectName: "recentHeading"
        Layout.fillWidth: true
        title: "Dernières dictées"
        link: "Tout voir"
        onClicked: recent.selectTab(HubTab.History)
    }

    Item {
        objectName: "recentBlock"
        Layout.fillWidth: true
        Layout.preferredHeight: 196

        ColumnLayout {
            anchors.fill: parent
            spacing: 0
            visible: recent.home.recentIds.length > 0

            Repeater {
                model: recent.home.recentIds

                ColumnLayout {
                    required property string modelData
                    required property int index
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Layout.preferredHeight: 1
                    spacing: 0

                    Rectangle {
                        visible: index > 0
                        Layout.fillWidth: true
                        Layout.preferredHeight: 1
                        color: UI.hairline
                    }
                    DictationRow {
                        objectName: "recentRow"
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        store: recent.store ?? null
                        dictationId: modelData
                        compact: true
                    }
                }
            }
        }

        Text {
            objectName: "recentEmpty"
            visible: recent.home.recentIds.length === 0
            width: parent.width
            text: recent.home.recentEmpty
            font.pixelSize: 13
            color: UI.soft
            wrapMode: Text.WordWrap
        }
    }
}
