import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Parlio.Look

// A section's heading: its title, and a link on the right (text and chevron) when `link`
// is given; a hairline under both. Tab stops on the link; Space and Return follow it.
ColumnLayout {
    id: heading

    property string title
    property string link

    signal clicked()

    spacing: 10

    RowLayout {
        Layout.fillWidth: true
        Layout.preferredHeight: 18
        spacing: 0

        Text {
            objectName: "title"
            text: heading.title
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: UI.soft
        }
        Item {
            Layout.fillWidth: true
        }
        Item {
            objectName: "link"
            visible: heading.link.length > 0
            implicitWidth: linkRow.implicitWidth
            implicitHeight: linkRow.implicitHeight
            activeFocusOnTab: true

            Keys.onPressed: event => {
                if (Kit.pressesButton(event))
                    heading.clicked()
            }

            FocusRing {
                controlRadius: 4
            }

            Row {
                id: linkRow
                spacing: 4

                Text {
                    text: heading.link
                    font.pixelSize: 12
                    font.weight: Font.Medium
                    color: UI.soft
                }
                Symbol {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "chevron.right"
                    size: 9
                    color: UI.soft
                }
            }
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: heading.clicked()
            }
            Accessible.role: Accessible.Button
            Accessible.name: heading.link
            Accessible.onPressAction: heading.clicked()
        }
    }

    Rectangle {
        Layout.fillWidth: true
        Layout.preferredHeight: 1
        color: UI.hairline
    }
}
