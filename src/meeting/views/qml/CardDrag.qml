import QtQuick
import Parlio.Meeting

// Moves the panel with a card: a press that moves 3 points or more is a drag, wherever it
// starts, and the point pressed stays under the pointer. The view state decides it once, from
// every motion of the press (`dragThreshold` 0: the handler follows the pointer from its first
// pixel), and the card's buttons ask it before they click (`pressIsClick`), so a press on a
// button is its click or the card's drag, never both, whatever the button showed or missed
// meanwhile. The view tells only when: the window reads the pointer itself, since the
// positions an event gives inside a window that is moving may be from before its last move.
DragHandler {
    id: drag

    property MeetingPanelUI ui: null

    // Whether the press under way, or the last one, is a click: never once it has moved the
    // card. Without a view state nothing is dragged.
    function pressIsClick() {
        return !ui || !ui.cardPressDragged()
    }

    target: null
    dragThreshold: 0
    onGrabChanged: (transition, point) => {
        if (ui && transition === PointerDevice.GrabPassive)
            ui.cardPress()
    }
    // The press and the pointer in the window's own coordinates, the scene's.
    onCentroidChanged: {
        if (ui)
            ui.cardMove(centroid.scenePressPosition, centroid.scenePosition)
    }
    // Any motion makes the handler active: a press that has moved the card ends with it.
    onActiveChanged: {
        if (ui && !active)
            ui.cardRelease()
    }
}
