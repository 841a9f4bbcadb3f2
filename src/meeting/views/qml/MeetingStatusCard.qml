import QtQuick
import QtQuick.Layouts
import Parlio.Look
import Parlio.Meeting

// The one-line bar after a meeting: the report being written (with the current step), the
// report ready (its title and "Ouvrir"), or why the meeting failed; an empty bar in any other
// phase. Every text from the meeting (step, title, message) is shown as written, on one line
// cut at its end; the headings are never cut. A 360 × 36 bar in a 10-point transparent margin.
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

    Appearance.forced: "night"
    implicitWidth: 380
    implicitHeight: 56

    BarGlass {
        objectName: "statusGlass"
        x: 10
        y: 10
        width: 360
        height: 36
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
            Text {
                objectName: "processingHeading"
                Layout.minimumWidth: implicitWidth
                text: "Nimbo rédige le compte rendu"
                font.pixelSize: 13 // 12.5
                font.weight: Font.Medium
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
            Text {
                objectName: "doneHeading"
                Layout.minimumWidth: implicitWidth
                text: "Compte rendu prêt"
                font.pixelSize: 13 // 12.5
                font.weight: Font.Medium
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
                onAction: card.open()
            }
            MeetingCloseButton {
                color: card.soft
                onAction: card.close()
            }
        }

        RowLayout {
            objectName: "failedRow"
            visible: card.phase === "failed"
            anchors.fill: parent
            anchors.leftMargin: 9
            anchors.rightMargin: 6
            spacing: 8
            NimboView {
                mood: "inquiet"
                size: 20
                blink: false
            }
            Text {
                objectName: "failedMessage"
                Layout.fillWidth: true
                Layout.maximumWidth: implicitWidth
                Layout.minimumWidth: 0
                textFormat: Text.PlainText
                text: card.controller ? card.controller.failedMessage : ""
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: 12
                font.weight: Font.Medium
                color: card.cream
            }
            Item {
                Layout.fillWidth: true
                Layout.minimumWidth: 6
            }
            MeetingCloseButton {
                color: card.soft
                onAction: card.close()
            }
        }

        CardDrag {
            ui: card.ui
        }
    }
}
