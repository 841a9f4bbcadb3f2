import QtQuick
import Parlio.Look
import Parlio.Onboarding

// The picture of tutorial step 2: two taps on the key, speak without holding it, one tap,
// the sentence is written. An 8 s loop on the wall clock; still frame at 2.2 s.
// Properties:
//   key: the dictation key label ("Ctrl droite")
//   sentence: the sentence written in the bubble
Item {
    id: scene

    property string key: SceneFilms.key
    property string sentence

    readonly property handsFreeSceneFrame frame: StepScenes.handsFree(clock.time, sentence)

    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight

    Accessible.role: Accessible.Animation
    Accessible.name: "Animation : deux appuis sur " + key
                     + ", Nimbo écoute sans qu'on tienne la touche, un appui, c'est écrit."

    Animated {
        id: clock
        anchors.fill: parent
        still: StepScenes.handsFreeStill
    }

    Row {
        id: row
        spacing: 22

        Beat {
            objectName: "tapBeat"
            anchors.bottom: parent.bottom
            caption: scene.frame.keyCaption
            on: scene.frame.keyLit

            Item {
                implicitWidth: bigKey.implicitWidth
                implicitHeight: bigKey.implicitHeight

                BigKey {
                    id: bigKey
                    objectName: "key"
                    label: scene.key
                    down: scene.frame.keyDown
                }
                Rectangle {
                    objectName: "tapBadge"
                    x: bigKey.width - width / 2 + 10
                    y: -height / 2 - 8
                    width: badgeText.implicitWidth + 12
                    height: badgeText.implicitHeight + 4
                    radius: height / 2
                    color: UI.ink
                    opacity: scene.frame.badgeShown ? 1 : 0
                    Text {
                        id: badgeText
                        anchors.centerIn: parent
                        text: scene.frame.badge
                        font.pixelSize: 13
                        font.weight: Font.Bold
                        color: UI.onInk
                    }
                }
            }
        }
        BeatArrow { anchors.bottom: parent.bottom }
        Beat {
            objectName: "speakBeat"
            anchors.bottom: parent.bottom
            caption: "Parle, sans tenir"
            on: scene.frame.speakLit
            LivelyNimbo {
                objectName: "nimbo"
                mood: scene.frame.mood
                size: 84
                wave: false
                listening: scene.frame.listening
                jumpAt: null
            }
        }
        BeatArrow { anchors.bottom: parent.bottom }
        Beat {
            objectName: "writtenBeat"
            anchors.bottom: parent.bottom
            caption: "C'est écrit"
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
