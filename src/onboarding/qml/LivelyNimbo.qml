import QtQuick
import QtQuick.Shapes
import Parlio.Look
import Parlio.Onboarding

// The tutorial's living mascot: it breathes, blinks, waves when `wave`, shows two sound
// waves and squashes with the voice when `listening`, and hops twice right after `jumpAt`
// (seconds on the moving pictures' clock, or null). Every pose is a function of the clock's time
// (TutorialMotion); the frame is 1.35 × 1.25 `size`, the mascot standing at its bottom
// centre. Decoration only: hidden from the screen reader.
Item {
    id: lively

    property string mood: "content"
    property real size: 84
    property bool wave: false
    property bool listening: false
    property var jumpAt: null

    implicitWidth: 1.35 * size
    implicitHeight: 1.25 * size

    Accessible.ignored: true

    Animated {
        id: clock
        anchors.fill: parent
        still: 0.5

        Item {
            id: body
            objectName: "body"
            width: lively.size
            height: lively.size
            x: (parent.width - width) / 2
            y: parent.height - height - TutorialMotion.hop(clock.time, lively.jumpAt, lively.size)

            NimboView {
                objectName: "nimbo"
                anchors.fill: parent
                size: lively.size
                mood: lively.mood
                blink: TutorialMotion.blink(clock.time, lively.listening)
                transform: [
                    Scale {
                        origin.x: lively.size / 2
                        origin.y: lively.size
                        xScale: TutorialMotion.scaleX(clock.time, lively.listening)
                        yScale: TutorialMotion.scaleY(clock.time, lively.listening)
                    },
                    Rotation {
                        origin.x: lively.size / 2
                        origin.y: lively.size
                        angle: TutorialMotion.tilt(clock.time, lively.wave)
                    }
                ]
            }

            Row {
                objectName: "waves"
                visible: lively.listening
                spacing: 0.05 * lively.size
                anchors.centerIn: parent
                anchors.horizontalCenterOffset: 0.66 * lively.size
                anchors.verticalCenterOffset: -0.1 * lively.size

                Repeater {
                    model: 2

                    // A closing parenthesis: from the top-left corner to the bottom-left
                    // one, bulging to the right edge at mid-height.
                    Shape {
                        required property int index
                        anchors.verticalCenter: parent.verticalCenter
                        width: (0.12 + 0.08 * index) * lively.size
                        height: (0.3 + 0.18 * index) * lively.size
                        scale: TutorialMotion.waveScale(clock.time, index)

                        ShapePath {
                            strokeColor: Qt.rgba(UI.accentText.r, UI.accentText.g, UI.accentText.b, 0.9 - 0.35 * index)
                            strokeWidth: Math.max(0.035 * lively.size, 2)
                            capStyle: ShapePath.RoundCap
                            fillColor: "transparent"
                            startX: 0
                            startY: 0
                            PathQuad {
                                x: 0
                                y: (0.3 + 0.18 * index) * lively.size
                                controlX: 2 * (0.12 + 0.08 * index) * lively.size
                                controlY: (0.3 + 0.18 * index) * lively.size / 2
                            }
                        }
                    }
                }
            }
        }
    }
}
