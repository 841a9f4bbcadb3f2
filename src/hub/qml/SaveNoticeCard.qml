import QtQuick
import QtQuick.Layouts
import Parlio.Look
import Parlio.Hub

// Parlio could not write the user's data, or will not keep the settings: what the shared
// SaveTrouble says and the button that puts it away. Absent (invisible, taking no room) while there is nothing to tell.
// In a window too short for the sidebar's whole foot, the notice may be given less than its
// height (`textRoom`): it then ends in "…" at its last whole line, and shows whole in a
// tooltip under the pointer or while "Compris" holds the keyboard.
Item {
    id: card

    readonly property string notice: SaveTrouble.notice
    // The most the notice's text may take; infinite: all it needs.
    property real textRoom: Infinity
    // For the sidebar's sums: the height of the whole text, and the card's beside it.
    readonly property real textHeight: visible ? noticeText.implicitHeight : 0
    readonly property real heightBesideText: visible ? 22 + body.spacing + dismissButton.implicitHeight : 0

    visible: notice.length > 0
    implicitWidth: body.implicitWidth + 22
    implicitHeight: visible ? body.implicitHeight + 22 : 0

    Rectangle {
        anchors.fill: parent
        radius: 12
        color: Qt.rgba(UI.yuzu.r, UI.yuzu.g, UI.yuzu.b, 0.12)
        border.color: Qt.rgba(UI.yuzu.r, UI.yuzu.g, UI.yuzu.b, 0.35)
        border.width: 0.5
    }

    ColumnLayout {
        id: body
        x: 11
        y: 11
        width: card.width - 22
        spacing: 8

        Text {
            id: noticeText
            objectName: "saveNotice"
            Layout.fillWidth: true
            Layout.maximumHeight: card.textRoom
            // The folder's name comes from the file system.
            textFormat: Text.PlainText
            text: card.notice
            font.pixelSize: 11
            color: UI.ink
            wrapMode: Text.Wrap
            elide: Text.ElideRight

            HoverHandler {
                id: noticeHover
            }
            PlainToolTip {
                objectName: "saveNoticeWhole"
                text: card.notice
                visible: noticeText.truncated && (noticeHover.hovered || dismissButton.activeFocus)
                delay: noticeHover.hovered ? 600 : 0
                // Beside the sidebar, over the page, level with the text: the card stays in sight.
                x: noticeText.width + 29
                y: 0
                width: Math.min(implicitWidth, 320)
            }
        }

        Rectangle {
            id: dismissButton
            objectName: "saveNoticeDismiss"
            Layout.fillWidth: true
            implicitHeight: 26
            radius: 8
            color: UI.tint(0.08)
            activeFocusOnTab: true

            Keys.onPressed: event => {
                if (Kit.pressesButton(event))
                    SaveTrouble.dismiss()
            }

            FocusRing {
                controlRadius: dismissButton.radius
            }

            Accessible.role: Accessible.Button
            Accessible.name: "Compris"
            Accessible.onPressAction: SaveTrouble.dismiss()

            Text {
                anchors.centerIn: parent
                text: "Compris"
                font.pixelSize: 12
                font.weight: Font.DemiBold
                color: UI.ink
            }

            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: SaveTrouble.dismiss()
            }
        }
    }
}
