import QtQuick
import Parlio.Look
import Parlio.Onboarding

// The picture of tutorial step 3: a text is selected, the user holds the key and says
// « fais plus court », Nimbo rewrites it. An 8 s loop on the wall clock; still frame at
// 5.6 s. Properties:
//   key: the dictation key label ("Ctrl droite")
//   before: the selected text
//   after: the rewritten text
Item {
    id: scene

    property string key: SceneFilms.key
    property string before
    property string after

    readonly property commandSceneFrame frame: StepScenes.command(clock.time, after)

    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight

    Accessible.role: Accessible.Animation
    Accessible.name: "Animation : un texte sélectionné, tu dis fais plus court, Nimbo le réécrit."

    Animated {
        id: clock
        anchors.fill: parent
        still: StepScenes.commandStill
    }

    component Paper: Rectangle {
        default property alias content: holder.data
        implicitWidth: 196
        implicitHeight: Math.max(96, holder.childrenRect.height + 20)
        radius: 12
        color: UI.ink
        Item {
            id: holder
            x: 10
            y: 10
            width: parent.width - 20
        }
    }

    Row {
        id: row
        spacing: 18

        Beat {
            objectName: "selectBeat"
            anchors.bottom: parent.bottom
            caption: "Sélectionne"
            on: scene.frame.selectLit
            Paper {
                Rectangle {
                    objectName: "selection"
                    width: Math.min(parent.width, beforeText.paintedWidth + 6)
                    height: beforeText.paintedHeight + 2
                    radius: 4
                    color: scene.frame.selection ? Qt.rgba(UI.accent.r, UI.accent.g, UI.accent.b, 0.45) : "transparent"
                }
                Text {
                    id: beforeText
                    objectName: "beforeText"
                    x: 3
                    y: 1
                    width: parent.width - 6
                    text: scene.before
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    lineHeightMode: Text.FixedHeight
                    lineHeight: 18
                    font.pixelSize: 13
                    font.weight: Font.Medium
                    color: UI.onInk
                }
            }
        }
        BeatArrow { anchors.bottom: parent.bottom }
        Beat {
            objectName: "speakBeat"
            anchors.bottom: parent.bottom
            caption: "Garde " + scene.key + " et dis quoi faire"
            on: scene.frame.speaking

            Item {
                implicitWidth: Math.max(nimbo.implicitWidth, said.width)
                implicitHeight: nimbo.implicitHeight

                LivelyNimbo {
                    id: nimbo
                    objectName: "nimbo"
                    anchors.horizontalCenter: parent.horizontalCenter
                    mood: scene.frame.mood
                    size: 80
                    wave: false
                    listening: scene.frame.speaking
                    jumpAt: null
                }
                Rectangle {
                    id: said
                    objectName: "spokenCommand"
                    anchors.horizontalCenter: parent.horizontalCenter
                    y: 2
                    width: saidText.implicitWidth + 20
                    height: saidText.implicitHeight + 10
                    radius: height / 2
                    color: UI.accent
                    opacity: scene.frame.speaking ? 1 : 0
                    Text {
                        id: saidText
                        anchors.centerIn: parent
                        text: "« fais plus court »"
                        font.pixelSize: 13
                        font.weight: Font.DemiBold
                        color: UI.onAccent
                    }
                }
            }
        }
        BeatArrow { anchors.bottom: parent.bottom }
        Beat {
            objectName: "rewrittenBeat"
            anchors.bottom: parent.bottom
            caption: "C'est réécrit"
            on: scene.frame.rewritten
            Paper {
                Text {
                    objectName: "afterText"
                    x: 3
                    y: 1
                    width: parent.width - 6
                    textFormat: Text.RichText
                    text: StepScenes.withCaret(scene.frame.text, scene.frame.caret, UI.soft)
                    wrapMode: Text.Wrap
                    font.pixelSize: 13
                    font.weight: Font.Medium
                    color: UI.onInk
                }
            }
        }
    }
}
