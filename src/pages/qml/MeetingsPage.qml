import QtQuick
import QtQuick.Layouts
import Parlio.Look
import Parlio.Hub
import Parlio.Hub.Types
import Parlio.Pages

// The meetings tab: the saved meetings as cards, newest first, under a short introduction,
// with the header's button that starts or ends note-taking; or, while the navigation names a
// meeting the store holds, that meeting's detail. A card's click opens its detail without
// changing the tab; the detail's back link and a delete return to the list. The page is as
// high as its content: the hub scrolls it.
//
// `controller`: the meeting controller (the MeetingController singleton, or the screens' and
// tests' own); null offers the button without acting.
Item {
    id: page

    property MeetingStore meetings: null
    property HubNav nav: null
    property MeetingController controller: null

    // Recording only for that exact phase: prompt, processing, done, failed and idle are not.
    readonly property bool recording: controller !== null && controller.phase === "recording"

    implicitWidth: 700
    implicitHeight: cards.showsDetail ? detail.implicitHeight : list.implicitHeight

    MeetingListModel {
        id: cards
        store: page.meetings
        openId: page.nav ? page.nav.meeting : ""
        onOpenRequested: (id) => page.openMeeting(id)
    }

    function closeMeeting() {
        if (page.nav)
            page.nav.meeting = ""
    }

    function openMeeting(id) {
        if (page.nav)
            page.nav.meeting = id
    }

    // The header's button: starts taking notes, or ends them while recording.
    function startOrStop() {
        if (!page.controller)
            return
        if (page.recording)
            page.controller.stop()
        else
            page.controller.start("", "")
    }

    Loader {
        id: detail
        objectName: "meetingDetailLoader"
        active: cards.showsDetail
        width: page.width
        sourceComponent: detailView
        onLoaded: {
            item.store = Qt.binding(() => page.meetings)
            item.controller = Qt.binding(() => page.controller)
            item.meetingId = Qt.binding(() => cards.openId)
            item.back.connect(page.closeMeeting)
        }
    }

    Component {
        id: detailView
        MeetingDetail {
            objectName: "meetingDetail"
        }
    }

    ColumnLayout {
        id: list
        objectName: "meetingList"
        visible: !cards.showsDetail
        width: page.width
        spacing: 20

        PageHeader {
            Layout.fillWidth: true
            title: HubTabText.title(HubTab.Meetings)
            subtitle: HubTabText.subtitle(HubTab.Meetings)
            trailing: Rectangle {
                id: startButton
                objectName: "startButton"
                implicitWidth: startRow.implicitWidth + 32
                implicitHeight: 36
                radius: 10
                color: page.recording ? Qt.rgba(UI.sakura.r, UI.sakura.g, UI.sakura.b, 0.35) : UI.accent
                activeFocusOnTab: true

                Keys.onPressed: event => {
                    if (Kit.pressesButton(event))
                        page.startOrStop()
                }

                FocusRing {
                    controlRadius: startButton.radius
                }

                Row {
                    id: startRow
                    anchors.centerIn: parent
                    spacing: 7

                    Symbol {
                        anchors.verticalCenter: parent.verticalCenter
                        name: page.recording ? "stop.fill" : "record.circle"
                        size: 12
                        color: startLabel.color
                    }
                    Text {
                        id: startLabel
                        anchors.verticalCenter: parent.verticalCenter
                        text: page.recording ? "Terminer les notes" : "Prendre des notes"
                        font.pixelSize: 13
                        font.weight: Font.DemiBold
                        color: page.recording ? UI.ink : UI.onAccent
                    }
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: page.startOrStop()
                }
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 6

            Text {
                text: page.recording ? "Nimbo prend des notes" : "Nimbo prend les notes pour toi"
                font.pixelSize: 18
                font.weight: Font.DemiBold
                color: UI.ink
            }
            // The examples are call applications the call table finds on this desktop.
            Text {
                objectName: "introduction"
                Layout.fillWidth: true
                text: "Dès qu'un appel démarre (Discord, Zoom, Meet, WhatsApp, Telegram…), Nimbo te propose de prendre des notes. À la fin : résumé, décisions, actions et transcription."
                font.pixelSize: 13
                color: UI.soft
                wrapMode: Text.Wrap
            }
            Row {
                Layout.topMargin: 2
                spacing: 8

                Symbol {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "exclamationmark.bubble"
                    size: 11
                    color: UI.faint
                }
                Text {
                    text: "Préviens toujours les participants que tu prends des notes."
                    font.pixelSize: 12
                    color: UI.faint
                }
            }
        }

        Card {
            objectName: "emptyCard"
            visible: cards.count === 0
            Layout.fillWidth: true
            padding: 20

            Text {
                topPadding: 20
                bottomPadding: 20
                leftPadding: 20
                rightPadding: 20
                horizontalAlignment: Text.AlignHCenter
                text: "Aucune réunion pour l'instant."
                font.pixelSize: 13
                color: UI.soft
            }
        }

        // A hundred meetings would be a hundred cards built at once: only those in view are.
        ScrolledRows {
            objectName: "meetingCards"
            Layout.fillWidth: true
            spacing: 12
            model: cards

            // The card's click goes through the model, which names the meeting of its row.
            delegate: MeetingCard {
                required property int index
                width: ListView.view ? ListView.view.width : 0
                onOpen: ListView.view.model.open(index)
            }
        }
    }
}
