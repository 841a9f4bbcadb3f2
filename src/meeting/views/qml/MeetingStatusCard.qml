import QtQuick
import QtQuick.Layouts
import Parlio.Look
import Parlio.Meeting

// The bar after a meeting: the report being written (with the current step), the report
// ready (its title and "Ouvrir"), or why the meeting failed; an empty bar in any other phase.
// Every text from the meeting (step, title, message) is shown as written. The step and the
// title stay on one line, cut at their end, and the headings are never cut; the failure's
// reason is shown whole, wrapped, since the user must know what to mend. A 360-point bar, 36
// high or as high as the reason needs, in a 10-point transparent margin. Its height follows
// from the phase and the texts alone, without a layout pass, so the panel reads its size at
// once.
Item {
    id: card

    property QtObject controller: null
    property MeetingPanelUI ui: null
    property string glassRender: "live"

    readonly property string phase: controller ? controller.phase : ""
    readonly property string meetingId: controller ? controller.doneMeetingId : ""
    readonly property color cream: Qt.rgba(245 / 255, 245 / 255, 247 / 255, 1)
    readonly property color soft: Qt.rgba(152 / 255, 152 / 255, 157 / 255, 1)

    // Ends the status display; the controller keeps a phase that changed meanwhile.
    function close() {
        if (controller)
            controller.hideShown(phase)
    }
    function open() {
        if (!controller)
            return
        const id = meetingId
        controller.openMeeting(id)
        controller.hideShown("done")
    }

    // The bar's height: one line's, or the failure's wrapped reason with 10 points above and
    // below.
    readonly property real barHeight: phase === "failed"
        ? Math.max(36, Math.ceil(failedMessage.height) + 2 * failedPadding) : 36
    readonly property real failedPadding: 10
    readonly property real barWidth: 360

    Appearance.forced: "night"
    implicitWidth: 380
    implicitHeight: barHeight + 20

    BarGlass {
        objectName: "statusGlass"
        x: 10
        y: 10
        width: card.barWidth
        height: card.barHeight
        radius: 10
        mode: card.glassRender

        RowLayout {
            objectName: "processingRow"
            visible: card.phase === "processing"
            anchors.fill: parent
            anchors.leftMargin: 9
            anchors.rightMargin: 6
            spacing: 8
            NimboView {
                mood: "content"
                size: 20
                blink: false
            }
            FractionalSizeText {
                objectName: "processingHeading"
                Layout.minimumWidth: implicitWidth
                text: "Nimbo rédige le compte rendu"
                pixelSize: 12.5
                weight: Font.Medium
                color: card.cream
            }
            Item {
                Layout.fillWidth: true
                Layout.minimumWidth: 6
            }
            Text {
                objectName: "processingStep"
                Layout.fillWidth: true
                Layout.maximumWidth: implicitWidth
                Layout.minimumWidth: 0
                elide: Text.ElideRight
                maximumLineCount: 1
                textFormat: Text.PlainText
                text: card.controller && card.controller.hasProcessingStep ? card.controller.processingStep : "…"
                font.pixelSize: 11
                color: card.soft
            }
        }

        RowLayout {
            objectName: "doneRow"
            visible: card.phase === "done"
            anchors.fill: parent
            anchors.leftMargin: 9
            anchors.rightMargin: 6
            spacing: 8
            NimboView {
                mood: "fier"
                size: 20
                blink: false
            }
            FractionalSizeText {
                objectName: "doneHeading"
                Layout.minimumWidth: implicitWidth
                text: "Compte rendu prêt"
                pixelSize: 12.5
                weight: Font.Medium
                color: card.cream
            }
            Text {
                objectName: "doneTitle"
                Layout.fillWidth: true
                Layout.maximumWidth: implicitWidth
                Layout.minimumWidth: 0
                textFormat: Text.PlainText
                text: card.phase === "done" ? MeetingPanelText.meetingTitle(card.meetingId) : ""
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: 11
                color: card.soft
            }
            Item {
                Layout.fillWidth: true
                Layout.minimumWidth: 6
            }
            MeetingCardButton {
                objectName: "openButton"
                label: "Ouvrir"
                drag: cardDrag
                onAction: card.open()
            }
            MeetingCloseButton {
                objectName: "doneClose"
                color: card.soft
                drag: cardDrag
                onAction: card.close()
            }
        }

        // Laid out by hand, not by a row layout: the wrapped reason's height must be known as
        // soon as the message is, for the bar's height. Leading to trailing as the other rows:
        // the mascot 9 points in, the message 8 points after it, the close icon 6 points from
        // the end with at least 8 + 6 + 8 points between it and the message; the mascot and
        // the icon centred on the bar's height.
        Item {
            objectName: "failedRow"
            visible: card.phase === "failed"
            anchors.fill: parent

            NimboView {
                id: failedMascot
                x: 9
                anchors.verticalCenter: parent.verticalCenter
                mood: "inquiet"
                size: 20
                blink: false
            }
            Text {
                id: failedMessage
                objectName: "failedMessage"
                x: failedMascot.x + 20 + 8
                y: (card.barHeight - height) / 2
                width: failedClose.x - 8 - 6 - 8 - x
                textFormat: Text.PlainText
                text: card.controller ? card.controller.failedMessage : ""
                wrapMode: Text.Wrap
                // A guard against a message of a whole page; every reason the application
                // gives fits well within it.
                maximumLineCount: 8
                elide: Text.ElideRight
                font.pixelSize: 12
                font.weight: Font.Medium
                color: card.cream
            }
            MeetingCloseButton {
                id: failedClose
                objectName: "failedClose"
                x: card.barWidth - 6 - width
                anchors.verticalCenter: parent.verticalCenter
                color: card.soft
                drag: cardDrag
                onAction: card.close()
            }
        }

        CardDrag {
            id: cardDrag
            ui: card.ui
        }
    }
}
