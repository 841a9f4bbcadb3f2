import QtQuick
import QtQuick.Layouts
import Parlio.Look

// The applications dictated into most: one row per entry of `apps` (objects with `name`,
// `path` and `words`, in descending order of words), each with its icon, name, words count
// and a bar relative to the first entry. An empty list says so in one line.
Item {
    id: list

    property var apps: []

    readonly property real topWords: Kit.topWords(apps.length > 0 ? apps[0].words : 0)

    implicitWidth: apps.length > 0 ? rows.implicitWidth : empty.implicitWidth
    implicitHeight: apps.length > 0 ? rows.implicitHeight : empty.implicitHeight

    Text {
        id: empty
        objectName: "empty"
        visible: list.apps.length === 0
        text: Kit.noTopApps()
        font.pixelSize: 13
        color: UI.soft
    }

    ColumnLayout {
        id: rows
        visible: list.apps.length > 0
        width: list.width
        spacing: 14

        Repeater {
            model: list.apps

            RowLayout {
                required property var modelData
                objectName: "row"
                Layout.fillWidth: true
                spacing: 12

                AppIcon {
                    path: modelData.path
                    size: 28
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 6

                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 8

                        Text {
                            objectName: "name"
                            Layout.fillWidth: true
                            // An application's name, as the desktop gave it.
                            textFormat: Text.PlainText
                            text: modelData.name
                            font.pixelSize: 13
                            font.weight: Font.DemiBold
                            color: UI.ink
                            elide: Text.ElideRight
                            maximumLineCount: 1
                        }
                        // Digits of equal width: the counts of the list line up.
                        TabularFigures {
                            objectName: "count"
                            text: Kit.wordCount(modelData.words)
                            pixelSize: 12
                            weight: Font.Medium
                            color: UI.soft
                        }
                    }

                    ProgressBar {
                        objectName: "bar"
                        Layout.fillWidth: true
                        Layout.preferredHeight: 4
                        value: Kit.barValue(modelData.words, list.topWords)
                        color: UI.soft
                    }
                }
            }
        }
    }
}
