import QtQuick
import QtQuick.Window

// Rows of a page that the hub scrolls, built lazily. A page is as high as its content, so a
// column would build every row at once (a hundred meetings, thousands of transcript lines).
// This is a space as high as all the rows, holding a list as high as the hub's scroll area
// that follows its scrolling: only the rows in view (and a little beyond) are built, each at
// the place it would have in a column. Drawn on its own (no scroll area around it), it builds
// a window's height.
Item {
    id: area

    property alias model: rows.model
    property alias delegate: rows.delegate
    property alias spacing: rows.spacing

    implicitHeight: rows.contentHeight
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
        return Math.max(0, Math.min(top, area.height - rows.height))
    }

    ListView {
        id: rows
        y: area.viewTop
        width: area.width
        // Never higher than the window, even before the scroll area is found: a list as
        // high as all its rows would build them all.
        height: Math.min(area.height, area.scroller ? area.scroller.height
                                                    : (Window.window ? Window.window.height : 800))
        // The current item would be kept built wherever the view is.
        currentIndex: -1
        interactive: false
        onYChanged: follow()
        onOriginYChanged: follow()
        onCountChanged: follow()
        function follow() { contentY = originY + y }
    }
}
