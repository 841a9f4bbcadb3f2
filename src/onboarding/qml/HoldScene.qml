import QtQuick
import Parlio.Look
import Parlio.Onboarding

// The picture of tutorial step 1: hold the key, speak, release, the sentence is written.
// Plays a 7.5 s loop on the wall clock while the practice waits; mirrors the practice
// dictation as it is otherwise. Still frame at 5.2 s. Properties:
//   key: the dictation key label ("Ctrl droite")
//   live: the tutorial's practice state, an Onboarding.Practice value (Waiting plays the loop)
//   jumpAt: the moment of the mascot's last hop on the moving pictures' clock, or null
//   sentence: the sentence written in the bubble
Item {
    id: scene

    property string key: SceneFilms.key
    property int live: Onboarding.Waiting
    property var jumpAt: null
    property string sentence

    readonly property holdSceneFrame frame: StepScenes.hold(clock.time, live, sentence)

    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight

    Accessible.role: Accessible.Animation
    Accessible.name: "Animation : la touche " + key + " s'enfonce, Nimbo écoute, puis la phrase s'écrit toute seule."

    Animated {
        id: clock
        anchors.fill: parent
        still: StepScenes.holdStill
    }

    Row {
        id: row
        spacing: 22

        Beat {
            objectName: "holdBeat"
            anchors.bottom: parent.bottom
            caption: "Garde " + scene.key
            on: scene.frame.holdLit
            BigKey {
                objectName: "key"
                label: scene.key
                down: scene.frame.keyDown
            }
        }
        BeatArrow { anchors.bottom: parent.bottom }
        Beat {
            objectName: "speakBeat"
            anchors.bottom: parent.bottom
            caption: "Parle"
            on: scene.frame.speakLit
            LivelyNimbo {
                objectName: "nimbo"
                mood: scene.frame.mood
                size: 84
                wave: false
                listening: scene.frame.listening
                jumpAt: scene.jumpAt
            }
        }
        BeatArrow { anchors.bottom: parent.bottom }
        Beat {
            objectName: "writtenBeat"
            anchors.bottom: parent.bottom
            caption: "Lâche : c'est écrit"
            on: scene.frame.writtenLit
            MessageBubble {
                objectName: "bubble"
                width: 190
                text: scene.frame.text
                caret: scene.frame.caret
            }
        }
    }
}
