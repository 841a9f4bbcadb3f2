import QtQuick
import Parlio.Meeting

// Moves the panel with a card: a press that moves 3 points is a drag, wherever it starts
// (the card's buttons keep the presses that do not move), and the point pressed stays under
// the pointer. The view tells only when: the window reads the pointer itself, since the
// positions an event gives inside a window that is moving may be from before its last move.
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
