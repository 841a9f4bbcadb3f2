import QtQuick
import Parlio.Look
import Parlio.Onboarding

// The snippets film drawn from one frame: the guide, then the mock window where the
// snippet is written at once after its lead, and the voice bar saying its trigger.
//   key: the dictation key label
//   frame: a snippetSceneState frame (SceneFilms.snippetAt)
Item {
    id: row

    property string key: SceneFilms.key
    property snippetSceneState frame: SceneFilms.snippetAt(SceneFilms.snippetStill)

    readonly property var example: SceneFilms.snippetExample(frame.index)

    implicitWidth: 900
    implicitHeight: Math.max(steps.implicitHeight, stage.height)

    SceneSteps {
        id: steps
        objectName: "guide"
        active: row.frame.step
        steps: SceneFilms.snippetSteps(row.key)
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
                objectName: "windowText"
                width: parent.width
                textFormat: Text.RichText
                text: SceneFilms.snippetWindowText(row.frame.index, row.frame.written)
                opacity: row.frame.fade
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
    }
}
