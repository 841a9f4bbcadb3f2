import QtQuick
import Parlio.Meeting

// Moves the panel with a card: a press that moves more than 3 points is a drag, wherever it
// starts, and the point pressed stays under the pointer. The card's buttons give up their
// click at the same distance (their `dragThreshold` is this one's), so a press on a button is
// its click or the card's drag, never both. The view tells only when: the window reads the
// pointer itself, since the positions an event gives inside a window that is moving may be
// from before its last move.
DragHandler {
    id: drag

    property MeetingPanelUI ui: null

    target: null
    dragThreshold: 3
    onCentroidChanged: {
        if (active && ui)
            ui.cardDragMove()
    }
    onActiveChanged: {
        if (!ui)
            return
        // The press in the window's own coordinates, the scene's.
        if (active)
            ui.cardDragBegin(centroid.scenePressPosition)
        else
            ui.cardDragEnd()
    }
}
