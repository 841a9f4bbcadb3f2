import QtQuick
import Parlio.Meeting

// Moves the panel with a card: a press that moves 3 points is a drag, wherever it starts
// (the card's buttons keep the presses that do not move). Positions are the pointer's on
// the screen: the panel moves under the pointer while it drags.
DragHandler {
    id: drag

    property MeetingPanelUI ui: null

    target: null
    dragThreshold: 3
    onCentroidChanged: {
        if (active && ui)
            ui.cardDragMove(parent.mapToGlobal(centroid.position.x, centroid.position.y))
    }
    onActiveChanged: {
        if (!active && ui)
            ui.cardDragEnd()
    }
}
