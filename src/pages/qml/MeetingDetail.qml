import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Parlio.Look
import Parlio.Pages

// One meeting's detail: the back link, the title with the meta line and the action bar,
// the progress line while the summary is being written, the note, and the two tabs (the
// transcript with its search, the report with its action items to tick). MeetingDetailModel
// holds what it shows; the controller retries and deletes. Every text that comes from the
// meeting is drawn as written, never as markup.
Column {
    id: detail

    property MeetingStore store: null
    // The meeting's UUID text.
    property string meetingId
    // Retries and deletes; null deletes from the store alone (nothing records then).
    property MeetingController controller: null

    // The view's model (state and actions), for tests.
    readonly property MeetingDetailModel detailState: model

    signal back()

    spacing: 22

    MeetingDetailModel {
        id: model
        store: detail.store
        meetingId: detail.meetingId
        steps: detail.controller ? detail.controller.steps : ({})
    }

    Item {
        objectName: "backLink"
        implicitWidth: backRow.implicitWidth
        implicitHeight: backRow.implicitHeight
        activeFocusOnTab: true

        Keys.onPressed: event => {
            if (Kit.pressesButton(event))
                detail.back()
        }

        FocusRing {
            controlRadius: 4
        }

        Row {
            id: backRow
            spacing: 4

            Symbol {
                anchors.verticalCenter: parent.verticalCenter
                name: "chevron.left"
                size: 11
                color: UI.soft
            }
            Text {
                text: "Toutes les réunions"
                font.pixelSize: 13
                font.weight: Font.Medium
                color: UI.soft
            }
        }
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: detail.back()
        }
    }

    RowLayout {
        width: detail.width
        spacing: 16

        ColumnLayout {
            Layout.alignment: Qt.AlignTop
            Layout.fillWidth: true
            spacing: 4

            Text {
                objectName: "detailTitle"
                Layout.fillWidth: true
                textFormat: Text.PlainText
                text: model.title
                font.pixelSize: 26
                font.weight: Font.DemiBold
                color: UI.ink
                wrapMode: Text.Wrap
            }
            Text {
                objectName: "detailMeta"
                Layout.fillWidth: true
                textFormat: Text.PlainText
                text: model.meta
                font.pixelSize: 13
                color: UI.soft
                wrapMode: Text.Wrap
            }
        }

        Row {
            objectName: "actionBar"
            Layout.alignment: Qt.AlignTop
            spacing: 8

            MeetingActionButton {
                objectName: "copyButton"
                visible: model.hasContent
                primary: true
                title: model.copyLabel
                onClicked: model.copy()
            }
            MeetingActionButton {
                objectName: "exportButton"
                visible: model.hasContent
                title: "Exporter en .md"
                onClicked: model.askExport()
            }
            MeetingActionButton {
                objectName: "retryButton"
                visible: model.failed
                primary: true
                title: "Relancer la rédaction"
                onClicked: {
                    if (detail.controller)
                        detail.controller.retry(detail.meetingId)
                }
            }
            MeetingActionButton {
                objectName: "deleteButton"
                title: "Supprimer"
                // The controller's rule stops a meeting being recorded before it goes, so
                // that it does not come back; without a controller nothing records.
                // Back to the list first: the detail and its names go with the meeting,
                // so what the delete needs is taken before.
                onClicked: {
                    const controller = detail.controller
                    const id = detail.meetingId
                    const state = model
                    detail.back()
                    if (controller)
                        controller.deleteMeeting(id)
                    else
                        state.removeFromStore()
                }
            }
        }
    }

    Text {
        objectName: "exportProblem"
        visible: model.exportProblem.length > 0
        width: detail.width
        text: model.exportProblem
        textFormat: Text.PlainText
        font.pixelSize: 13
        color: UI.sakura
        wrapMode: Text.Wrap
    }

    Row {
        objectName: "progressLine"
        visible: model.processing
        spacing: 10

        BusyIndicator {
            anchors.verticalCenter: parent.verticalCenter
            running: parent.visible && !Theme.frozen
            implicitWidth: 18
            implicitHeight: 18
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: model.progressText
            textFormat: Text.PlainText
            font.pixelSize: 14
            color: UI.soft
        }
    }

    Text {
        objectName: "detailNote"
        visible: model.showsNote
        width: detail.width
        textFormat: Text.PlainText
        text: model.note
        font.pixelSize: 14
        color: UI.soft
        wrapMode: Text.Wrap
    }

    LineTabs {
        objectName: "detailTabs"
        width: detail.width
        tabStop: true
        selection: model.shownTab
        options: [{ value: "lines", label: "Transcription" }, { value: "report", label: "Compte rendu" }]
        onPick: (value) => model.pickTab(value)
    }

    // The shown tab's content, made afresh when the shown tab changes (not at each change
    // of the meeting, which would drop the search field's place).
    Loader {
        id: tabContent
        width: detail.width
    }
    readonly property string shownTab: model.shownTab
    onShownTabChanged: showTab()
    Component.onCompleted: showTab()
    function showTab() {
        tabContent.setSource(shownTab === "report" ? "MeetingReport.qml" : "MeetingTranscript.qml",
                             { detailState: model })
    }
}
