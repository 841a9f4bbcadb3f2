import QtQuick
import Parlio.Look
import Parlio.App

// The pill itself: a 28-point capsule whose content follows the phase: the mascot at rest
// and when done, level bars (with the badge and the cancel button) while listening, dots
// while the text is being made, a one-line text for a notice or a failure. It takes its
// own ideal size, never wider than the model's maxWidth; the panel measures it to size the
// window.
Item {
    id: body

    required property OverlayModel model

    readonly property string phase: model.phaseName
    readonly property string mood: PillRules.mood(phase)
    readonly property real horizontal: PillRules.horizontal(phase, model.slow)
    readonly property bool listening: phase === "listening"
    readonly property bool showsText: phase === "info" || phase === "error" || (phase === "thinking" && model.slow)
    readonly property bool showsNimbo: phase === "hidden" || phase === "idle" || phase === "done"

    implicitWidth: Math.ceil(content.implicitWidth) + 2 * horizontal
    implicitHeight: PillRules.pillHeight
    width: implicitWidth
    height: implicitHeight

    // The drawn width eases to the new content; the measured (implicit) size does not.
    Behavior on width {
        enabled: !Theme.frozen
        SpringAnimation { spring: 5; damping: 0.86; epsilon: 0.25 }
    }

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: Qt.rgba(Flavor.ink.r, Flavor.ink.g, Flavor.ink.b, PillRules.fillOpacity(body.phase))
        border.width: 0.75
        border.color: Qt.rgba(Flavor.cream.r, Flavor.cream.g, Flavor.cream.b, 0.16)
    }

    // While the drawn width eases toward a wider content, the content is cut at the capsule's
    // trailing end instead of spilling past it onto the desktop. The cut sits inside the
    // rounded end by as much as it curves in at the top and bottom of the 20-point content;
    // at rest the 12- or 14-point margin leaves the content whole. The content always starts
    // at the leading margin, so the leading end needs no cut.
    Item {
        id: cut
        objectName: "pillClip"
        readonly property real endInset: {
            const r = body.height / 2, half = 10
            return r - Math.sqrt(r * r - half * half)
        }
        width: Math.max(0, body.width - endInset)
        height: body.height
        clip: true

        Item {
            id: content
            objectName: "pillContent"
            x: body.horizontal
            width: flow.implicitWidth
            height: body.height
            implicitWidth: flow.implicitWidth

            // The layout of the phase's content. The mascot and the level bars, which fade in
            // and out, only hold their place in it: they are drawn over their place and keep
            // fading there after the next phase's content has taken it.
            Row {
                id: flow
                anchors.verticalCenter: parent.verticalCenter
                spacing: PillRules.itemSpacing

                // At most the room the screen leaves between the margins: a longer text is
                // cut at its end, so that it is read from its start.
                Text {
                    objectName: "pillText"
                    visible: body.showsText
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, Math.floor(body.model.maxWidth - 2 * body.horizontal))
                    text: body.model.phaseText
                    textFormat: Text.PlainText
                    font.pixelSize: 12
                    font.weight: Font.Medium
                    color: Flavor.cream
                    maximumLineCount: 1
                    elide: Text.ElideRight
                }

                Item {
                    id: nimboPlace
                    visible: body.showsNimbo
                    anchors.verticalCenter: parent.verticalCenter
                    width: nimbo.width
                    height: nimbo.height
                }

                Item {
                    id: barsPlace
                    visible: body.listening
                    anchors.verticalCenter: parent.verticalCenter
                    width: bars.implicitWidth
                    height: bars.height
                }

                Text {
                    objectName: "pillBadge"
                    visible: body.listening && body.model.badge.length > 0
                    anchors.verticalCenter: parent.verticalCenter
                    text: body.model.badge
                    textFormat: Text.PlainText
                    font.pixelSize: 11
                    font.weight: Font.DemiBold
                    color: Flavor.ube
                    maximumLineCount: 1
                }

                Item {
                    id: cancelMark
                    objectName: "pillCancel"
                    visible: body.listening
                    anchors.verticalCenter: parent.verticalCenter
                    width: 16
                    height: 16

                    Symbol {
                        anchors.centerIn: parent
                        name: "xmark"
                        size: 8
                        color: Qt.rgba(Flavor.cream.r, Flavor.cream.g, Flavor.cream.b, 0.55)
                    }

                    // Only the circle inscribed in the frame answers; a press outside it is the pill's.
                    MouseArea {
                        id: cancelArea
                        anchors.fill: parent
                        hoverEnabled: true
                        function inCircle(x, y) {
                            const dx = x - width / 2, dy = y - height / 2
                            return dx * dx + dy * dy <= (width / 2) * (width / 2)
                        }
                        onPressed: mouse => mouse.accepted = inCircle(mouse.x, mouse.y)
                        onClicked: body.model.cancel()
                    }

                    // A window of its own beside the pill's: the pill's window is only as large
                    // as the pill, and a tooltip drawn inside it would be cut and cover it.
                    PanelTooltip {
                        target: cancelMark
                        text: "Annuler la dictée"
                        hovered: cancelArea.containsMouse
                        pressed: cancelArea.pressed
                    }
                }

                ThinkingDots {
                    objectName: "pillDots"
                    visible: body.phase === "thinking" && !body.model.slow
                    anchors.verticalCenter: parent.verticalCenter
                }
            }

            NimboView {
                id: nimbo
                objectName: "pillNimbo"
                x: nimboPlace.x
                anchors.verticalCenter: parent.verticalCenter
                mood: body.mood
                size: 20
                blink: false
                opacity: body.showsNimbo ? 1 : 0
                visible: opacity > 0
                Behavior on opacity {
                    enabled: !Theme.frozen
                    NumberAnimation { duration: 200 }
                }
            }

            Row {
                id: bars
                objectName: "pillBars"
                x: barsPlace.x
                anchors.verticalCenter: parent.verticalCenter
                height: 20
                spacing: 2.5
                opacity: body.listening ? 1 : 0
                visible: opacity > 0
                Behavior on opacity {
                    enabled: !Theme.frozen
                    NumberAnimation { duration: 200 }
                }

                Repeater {
                    model: PillRules.barCount

                    Rectangle {
                        required property int index
                        objectName: "pillBar"
                        anchors.verticalCenter: parent.verticalCenter
                        width: 2.5
                        height: PillRules.barHeight(body.model.level, index)
                        radius: width / 2
                        color: Flavor.ube
                        Behavior on height {
                            enabled: !Theme.frozen
                            NumberAnimation { duration: 80; easing.type: Easing.OutQuad }
                        }
                    }
                }
            }
        }
    }
}
