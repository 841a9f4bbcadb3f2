import QtQuick
import QtQuick.Layouts
import Parlio.Look
import Parlio.Pages

// One meeting of the meetings list: its application's icon, its title with the status
// badge, the meta line, a preview (first summary point, else the note) and the count of
// open action items. Made by the page's list over MeetingListModel, whose roles it takes; a
// click anywhere on it emits open(), as Space or Return do once Tab is on it. Every text
// comes from the meeting and is drawn as written, never as markup.
Item {
    id: card

    required property string title
    required property string status
    required property string badge
    required property string badgeTone
    required property string meta
    required property string appPath
    required property string preview
    required property string openItems

    signal open()

    objectName: "meetingCard"
    implicitHeight: frame.implicitHeight
    activeFocusOnTab: true

    Keys.onPressed: event => {
        if (Kit.pressesButton(event))
            card.open()
    }

    Card {
        id: frame
        width: card.width
        padding: 18

        RowLayout {
            spacing: 14

            AppIcon {
                Layout.alignment: Qt.AlignTop
                path: card.appPath
                size: 34
            }

            ColumnLayout {
                Layout.alignment: Qt.AlignTop
                Layout.fillWidth: true
                spacing: 5

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8

                    Text {
                        objectName: "cardTitle"
                        Layout.fillWidth: true
                        textFormat: Text.PlainText
                        text: card.title
                        font.pixelSize: 16
                        font.weight: Font.DemiBold
                        color: UI.ink
                        maximumLineCount: 1
                        elide: Text.ElideRight
                    }
                    StatusBadge {
                        objectName: "statusBadge"
                        text: card.badge
                        tone: card.badgeTone
                    }
                }
                Text {
                    textFormat: Text.PlainText
                    text: card.meta
                    font.pixelSize: 12
                    color: UI.faint
                }
                Text {
                    objectName: "cardPreview"
                    visible: card.preview.length > 0
                    Layout.fillWidth: true
                    textFormat: Text.PlainText
                    text: card.preview
                    font.pixelSize: 13
                    color: UI.soft
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                }
                Row {
                    visible: card.openItems.length > 0
                    Layout.topMargin: 2
                    spacing: 5

                    Symbol {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "checklist"
                        size: 11
                        color: UI.accentText
                    }
                    Text {
                        objectName: "openItems"
                        text: card.openItems
                        font.pixelSize: 12
                        font.weight: Font.DemiBold
                        color: UI.accentText
                    }
                }
            }
        }
    }

    FocusRing {
        controlRadius: 12
    }

    MouseArea {
        objectName: "cardClick"
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: card.open()
    }
}
