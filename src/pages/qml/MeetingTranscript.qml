import QtQuick
import QtQuick.Window
import Parlio.Look
import Parlio.Pages

// A meeting's transcript: the search bar (the number of lines is the meeting's total,
// whatever the search) over the lines that pass it. A two-hour meeting holds thousands of
// lines, so the rows are built lazily: the list is a window as high as the hub's scroll
// area that follows its scrolling over a space as high as all the rows, and builds only the
// rows in view. Drawn on its own (no scroll area around it), it builds a window's height.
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

            Symbol {
                anchors.verticalCenter: parent.verticalCenter
                name: "magnifyingglass"
                size: 12
                color: UI.faint
            }
            Item {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 12 - count.implicitWidth - 16
                height: input.implicitHeight

                TextInput {
                    id: input
                    objectName: "searchInput"
                    anchors.fill: parent
                    font.pixelSize: 13
                    color: UI.ink
                    clip: true
                    selectByMouse: true
                    // The search lives as long as the detail: back on this tab, it is there.
                    Component.onCompleted: text = transcript.detailState.query
                    onTextChanged: transcript.detailState.query = text
                }
                Text {
                    visible: input.text.length === 0
                    anchors.fill: parent
                    text: "Chercher un mot"
                    font.pixelSize: 13
                    color: UI.faint
                }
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

    Item {
        id: area
        objectName: "linesArea"
        width: transcript.width
        implicitHeight: lines.contentHeight
        height: implicitHeight

        // The hub's scroll area, found once the page sits in it.
        property Flickable scroller: null
        // Looked for at once and again once the page has been put in place.
        Component.onCompleted: area.findScroller()
        Timer {
            interval: 0
            running: true
            onTriggered: area.findScroller()
        }
        function findScroller() {
            for (let p = area.parent; p; p = p.parent) {
                if (p.flickableDirection !== undefined && p.contentItem !== undefined) {
                    area.scroller = p
                    return
                }
            }
        }

        // How far down the area the scroll area's view starts, kept within the area.
        readonly property real viewTop: {
            if (!scroller)
                return 0
            const top = scroller.contentY - area.mapToItem(scroller.contentItem, 0, 0).y
            return Math.max(0, Math.min(top, area.height - lines.height))
        }

        ListView {
            id: lines
            objectName: "lines"
            y: area.viewTop
            width: area.width
            // Never higher than the window, even before the scroll area is found: a list as
            // high as all its rows would build them all.
            height: Math.min(area.height, area.scroller ? area.scroller.height
                                                        : (Window.window ? Window.window.height : 800))
            // The current item would be kept built wherever the view is.
            currentIndex: -1
            interactive: false
            spacing: 12
            model: transcript.detailState.lines
            onYChanged: follow()
            onOriginYChanged: follow()
            onCountChanged: follow()
            function follow() { contentY = originY + y }

            delegate: Row {
                required property string time
                required property string who
                required property string text
                required property bool mine

                objectName: "lineRow"
                width: ListView.view ? ListView.view.width : 0
                spacing: 12

                Text {
                    width: 42
                    topPadding: 2
                    text: parent.time
                    font.pixelSize: 12
                    color: UI.faint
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
}
