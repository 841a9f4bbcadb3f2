import QtQuick
import QtQuick.Layouts
import Parlio.Look
import Parlio.Onboarding
import Parlio.Pages

// The dictionary page: the user's own words (first names, brands, trade words) that the
// transcription should write right. The list is read from the settings when the page is
// made and written back whole after each change. Under the header runs the looping film of
// the dictionary (Parlio.Onboarding).
// The page is as high as its content: the hub scrolls it. Tab walks the field, "Ajouter" and
// the chips; Return in the field or on "Ajouter" adds, Space or Return on a chip takes its
// word out (the keyboard going on to the chip in its place, or to the field after the last).
Item {
    id: page

    implicitHeight: content.implicitHeight

    DictionaryModel { id: dictionary }

    ColumnLayout {
        id: content
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        spacing: 26

        ToolHeader {
            objectName: "header"
            Layout.fillWidth: true
            title: "Dictionnaire"
            lead: "Nimbo écrit mal un nom ? Ajoute-le une fois, il l'écrit juste à chaque fois."
        }

        DictionaryScene {
            objectName: "scene"
            Layout.fillWidth: true
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 10

            LineField {
                objectName: "wordBox"
                Layout.fillWidth: true
                inputName: "wordInput"
                placeholder: "Un prénom, une marque, un mot de ton métier"
                text: dictionary.input
                onTextEdited: dictionary.input = text
                onAccepted: dictionary.add()
            }

            Rectangle {
                id: addButton
                objectName: "addButton"
                implicitWidth: addLabel.implicitWidth + 36
                implicitHeight: 38
                radius: 10
                color: UI.accent
                activeFocusOnTab: true

                Keys.onPressed: event => {
                    if (Kit.pressesButton(event))
                        dictionary.add()
                }

                FocusRing {
                    controlRadius: addButton.radius
                }

                Text {
                    id: addLabel
                    anchors.centerIn: parent
                    text: "Ajouter"
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                    color: UI.onAccent
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: dictionary.add()
                }
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 10

            RowLayout {
                Layout.fillWidth: true

                Text {
                    text: "Tes mots"
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                    color: UI.soft
                }
                Item { Layout.fillWidth: true }
                Text {
                    objectName: "wordCount"
                    visible: dictionary.count > 0
                    text: dictionary.count.toString()
                    font.pixelSize: 12
                    color: UI.faint
                }
            }

            Text {
                objectName: "noWords"
                visible: dictionary.count === 0
                Layout.fillWidth: true
                text: "Aucun mot pour l'instant. Commence par ton prénom ou le nom de ta boîte."
                font.pixelSize: 14
                color: UI.soft
                wrapMode: Text.Wrap
            }
            FlowWords {
                objectName: "flowWords"
                Layout.fillWidth: true
                visible: dictionary.count > 0
                rows: dictionary.rows
                home: page
                onRemove: word => dictionary.remove(word)
            }
        }
    }
}
