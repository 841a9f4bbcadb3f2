import QtQuick
import Parlio.Look
import Parlio.Onboarding

// The stage of the voice-command film, drawn from one frame: the mock message window with
// the copied text (swept by the selection, then replaced by the pasted result, or kept
// above it for a reply), the copy and paste badges, the voice bar and the result panel.
//   example: a command example map (SceneFilms.commandExample)
//   key: the dictation key label
//   frame: a commandSceneState frame (SceneFilms.commandAt)
Item {
    id: stage

    property var example: SceneFilms.commandExample("translate")
    property string key: SceneFilms.key
    property commandSceneState frame: SceneFilms.commandAt(SceneFilms.commandStill, "translate")

    readonly property bool keepsCopied: example.keepsCopied === true

    implicitWidth: 600
    implicitHeight: 340
    height: 340

    SceneWindow {
        anchors.fill: parent
        title: "Message"

        Column {
            width: parent.width
            spacing: 14

            Item {
                width: parent.width
                height: copiedText.implicitHeight

                FilmLine {
                    id: copiedText
                    objectName: "copiedText"
                    width: parent.width
                    textFormat: Text.RichText
                    text: SceneFilms.selected(stage.example.copied, stage.frame.selected,
                                              Qt.rgba(UI.accent.r, UI.accent.g, UI.accent.b, 0.32))
                    opacity: stage.keepsCopied ? 1 : 1 - stage.frame.pasted
                }
                SceneBadge {
                    objectName: "copyBadge"
                    anchors.right: parent.right
                    y: -4
                    keys: "Ctrl+C"
                    label: "Copié"
                    opacity: stage.frame.copyBadge
                }
            }

            FilmLine {
                objectName: "replyText"
                visible: stage.keepsCopied
                width: parent.width
                text: stage.example.result
                font.weight: Font.Medium
                opacity: stage.frame.pasted
            }
        }

        FilmLine {
            objectName: "pastedText"
            visible: !stage.keepsCopied
            width: parent.width
            text: stage.example.result
            font.weight: Font.Medium
            opacity: stage.frame.pasted
        }

        SceneBadge {
            objectName: "pasteBadge"
            anchors.left: parent.left
            anchors.bottom: parent.bottom
            keys: "Ctrl+V"
            label: "Collé"
            opacity: stage.frame.pasteBadge
        }
    }

    SceneVoiceBar {
        objectName: "voiceBar"
        anchors.horizontalCenter: parent.horizontalCenter
        // Inside the window, never over the guide beside it.
        maximumWidth: stage.width - 40
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 22 - (1 - stage.frame.voice) * 10
        key: stage.key
        said: stage.example.said
        count: stage.frame.said
        keyDown: stage.frame.keyDown
        wave: stage.frame.wave
        opacity: stage.frame.voice
    }

    SceneFloatingCard {
        objectName: "resultPanel"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.rightMargin: 22
        anchors.bottomMargin: 22 - (1 - stage.frame.panel) * 14
        width: 400
        height: panelColumn.implicitHeight + 28
        opacity: stage.frame.panel

        Column {
            id: panelColumn
            x: 14
            y: 14
            width: parent.width - 28
            spacing: 10

            Row {
                width: parent.width
                spacing: 8
                NimboView {
                    anchors.verticalCenter: parent.verticalCenter
                    mood: "content"
                    size: 26
                    width: 26
                    height: 26
                }
                Text {
                    id: wrote
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Nimbo a écrit"
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                    color: UI.soft
                }
                Item {
                    width: parent.width - 26 - wrote.width - copiedNote.width - 24
                    height: 1
                }
                Text {
                    id: copiedNote
                    objectName: "alreadyCopied"
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Déjà copié"
                    font.pixelSize: 12
                    color: UI.faint
                    opacity: stage.frame.result >= SceneFilms.characters(stage.example.result) ? 1 : 0
                }
            }
            Text {
                objectName: "panelResult"
                width: parent.width
                textFormat: Text.RichText
                text: SceneFilms.reveal(stage.example.result, stage.frame.result)
                font.pixelSize: 16
                font.weight: Font.Medium
                wrapMode: Text.Wrap
                color: UI.ink
            }
        }
    }
}
