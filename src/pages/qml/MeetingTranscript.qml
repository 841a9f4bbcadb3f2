import QtQuick
import Parlio.Look
import Parlio.Pages

// A meeting's transcript: the search bar (the number of lines is the meeting's total,
// whatever the search) over the lines that pass it. A two-hour meeting holds thousands of
// lines, so only the rows in the hub's view are built (ScrolledRows).
Column {
    id: transcript

    required property MeetingDetailModel detailState

    spacing: 14

    Item {
        width: transcript.width
        implicitHeight: searchRow.implicitHeight + 11

        Row {
            id: searchRow
            width: parent.width
            spacing: 8

            // No tint: the bar's rule underlines it. The magnifying glass takes the click too.
            LineField {
                id: search
                objectName: "transcriptSearch"
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - count.implicitWidth - 8
                implicitHeight: search.lineHeight
                radius: 4
                color: "transparent"
                inset: 0
                symbol: "magnifyingglass"
                pixelSize: 13
                placeholder: "Chercher un mot"
                inputName: "searchInput"
                // The search lives as long as the detail: back on this tab, it is there.
                Component.onCompleted: text = transcript.detailState.query
                onTextChanged: transcript.detailState.query = text
            }
            Text {
                id: count
                objectName: "lineCount"
                anchors.verticalCenter: parent.verticalCenter
                text: transcript.detailState.lineCount
                font.pixelSize: 12
                color: UI.faint
            }
        }
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 1
            color: UI.hairline
        }
    }

    ScrolledRows {
        objectName: "linesArea"
        width: transcript.width
        spacing: 12
        model: transcript.detailState.lines

        delegate: Row {
            id: line

            required property string time
            required property string who
            required property string text
            required property bool mine

            objectName: "lineRow"
            width: ListView.view ? ListView.view.width : 0
            spacing: 12

            // The times line up digit under digit.
            Item {
                width: 42
                implicitHeight: timeFigure.implicitHeight + 2

                TabularFigures {
                    id: timeFigure
                    objectName: "lineTime"
                    y: 2
                    text: line.time
                    pixelSize: 12
                    color: UI.faint
                }
            }
            Text {
                width: 92
                topPadding: 1
                textFormat: Text.PlainText
                text: parent.who
                font.pixelSize: 13
                font.weight: Font.DemiBold
                color: parent.mine ? UI.ink : UI.soft
                elide: Text.ElideRight
            }
            TextEdit {
                objectName: "lineText"
                width: parent.width - 42 - 92 - 24
                readOnly: true
                selectByMouse: true
                textFormat: TextEdit.PlainText
                text: parent.text
                font.pixelSize: 14
                color: UI.ink
                wrapMode: TextEdit.Wrap
            }
        }
    }
}
