import QtQuick
import QtQuick.Layouts
import Parlio.Look

// One kind of application on the style page: its title and description, the tone picker at
// the right (the texts wrap in the room it leaves), and 10 below them the sample sentence in
// the current tone. 16 of space above and
// below, a hairline along the top edge.
Item {
    id: row

    property string title
    property string description
    property string tone
    property string sample
    property var options: []

    signal pick(string tone)

    implicitHeight: content.implicitHeight + 32

    Column {
        id: content
        y: 16
        width: row.width
        spacing: 10

        RowLayout {
            width: parent.width

            // The room the picker leaves: in a narrow window (a small screen) the texts wrap
            // there rather than pushing the picker past the page's edge.
            Column {
                id: texts
                Layout.alignment: Qt.AlignVCenter
                Layout.fillWidth: true
                spacing: 2
                Text {
                    objectName: "kindTitle"
                    width: texts.width
                    text: row.title
                    font.pixelSize: 14
                    font.weight: Font.DemiBold
                    color: UI.ink
                    wrapMode: Text.WordWrap
                }
                Text {
                    objectName: "kindDescription"
                    width: texts.width
                    text: row.description
                    font.pixelSize: 12
                    color: UI.faint
                    wrapMode: Text.WordWrap
                }
            }
            PillPicker {
                objectName: "tonePicker"
                tabStop: true
                Layout.alignment: Qt.AlignVCenter
                selection: row.tone
                options: row.options
                onPick: value => row.pick(value)
            }
        }

        Text {
            objectName: "sample"
            width: parent.width
            text: row.sample
            font.pixelSize: 15
            color: UI.ink
            wrapMode: Text.WordWrap
        }
    }

    Rectangle {
        width: row.width
        height: 1
        color: UI.hairline
    }
}
