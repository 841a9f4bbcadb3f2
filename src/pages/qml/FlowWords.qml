import QtQuick
import Parlio.Look

// The words of the dictionary as removable chips, five to a row in order (the rows do not
// depend on the chips' widths). `rows`: a list of lists of words (DictionaryModel.rows);
// remove(word) is emitted by a chip's cross.
Column {
    id: flow

    property var rows: []

    signal remove(string word)

    spacing: 10

    Repeater {
        model: flow.rows

        Row {
            required property var modelData

            spacing: 8

            Repeater {
                model: parent.modelData

                Rectangle {
                    id: chip

                    required property string modelData

                    objectName: "chip"
                    implicitWidth: chipRow.implicitWidth + 24
                    implicitHeight: chipRow.implicitHeight + 14
                    radius: height / 2
                    color: UI.tint(0.09)

                    Row {
                        id: chipRow
                        anchors.centerIn: parent
                        spacing: 6

                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            textFormat: Text.PlainText
                            text: chip.modelData
                            font.pixelSize: 13
                            font.weight: Font.Medium
                            color: UI.ink
                        }
                        Symbol {
                            objectName: "removeWord"
                            anchors.verticalCenter: parent.verticalCenter
                            name: "xmark"
                            size: 9
                            color: UI.soft

                            MouseArea {
                                anchors.fill: parent
                                anchors.margins: -4
                                cursorShape: Qt.PointingHandCursor
                                onClicked: flow.remove(chip.modelData)
                            }
                        }
                    }
                }
            }
        }
    }
}
