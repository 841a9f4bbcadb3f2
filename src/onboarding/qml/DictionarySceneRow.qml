import QtQuick
import Parlio.Look
import Parlio.Onboarding

// The dictionary film drawn from one frame: the guide, then the mock window with the
// misheard and the right line at the same place, the voice bar, and the dictionary's add
// field where the right name is typed and added.
//   key: the dictation key label
//   frame: a dictionarySceneState frame (SceneFilms.dictionaryAt)
Item {
    id: row

    property string key: SceneFilms.key
    property dictionarySceneState frame: SceneFilms.dictionaryAt(SceneFilms.dictionaryStill)

    readonly property var example: SceneFilms.dictionaryExample(frame.index)

    implicitWidth: 900
    implicitHeight: Math.max(steps.implicitHeight, stage.height)

    SceneSteps {
        id: steps
        objectName: "guide"
        active: row.frame.step
        steps: SceneFilms.dictionarySteps(row.key)
    }

    Item {
        id: stage
        objectName: "stage"
        x: steps.width + 32
        width: row.width - x
        height: 230

        SceneWindow {
            anchors.fill: parent
            title: "Message"

            FilmLine {
                objectName: "wrongLine"
                width: parent.width
                textFormat: Text.RichText
                text: SceneFilms.dictionaryLine(row.frame.index, false, UI.yuzu)
                opacity: row.frame.wrongText
            }
            FilmLine {
                objectName: "rightLine"
                width: parent.width
                textFormat: Text.RichText
                text: SceneFilms.dictionaryLine(row.frame.index, true, UI.accentText)
                opacity: row.frame.rightText
            }
        }

        SceneVoiceBar {
            objectName: "voiceBar"
            anchors.horizontalCenter: parent.horizontalCenter
            // Inside the window, never over the guide beside it.
            maximumWidth: stage.width - 40
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 20 - (1 - row.frame.voice) * 10
            key: row.key
            said: row.example.said
            count: row.frame.said
            keyDown: row.frame.keyDown
            wave: row.frame.wave
            opacity: row.frame.voice
        }

        SceneFloatingCard {
            objectName: "adder"
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 20 - (1 - row.frame.adder) * 10
            width: adderRow.implicitWidth + 20
            height: 48
            opacity: row.frame.adder

            Row {
                id: adderRow
                anchors.centerIn: parent
                spacing: 10

                Rectangle {
                    width: 180 + 24
                    height: 32
                    radius: 8
                    color: UI.tint(0.07)
                    Text {
                        objectName: "typedWord"
                        x: 12
                        width: 180
                        anchors.verticalCenter: parent.verticalCenter
                        textFormat: Text.RichText
                        text: SceneFilms.reveal(row.example.right, row.frame.typed)
                        font.pixelSize: 15
                        font.weight: Font.Medium
                        color: UI.ink
                    }
                }
                Rectangle {
                    width: addLabel.implicitWidth + 28
                    height: 32
                    radius: 8
                    color: UI.accent
                    scale: row.frame.added ? 1 : 0.98
                    Text {
                        id: addLabel
                        objectName: "addButton"
                        anchors.centerIn: parent
                        text: row.frame.added ? "Ajouté" : "Ajouter"
                        font.pixelSize: 13
                        font.weight: Font.DemiBold
                        color: UI.onAccent
                    }
                }
            }
        }
    }
}
