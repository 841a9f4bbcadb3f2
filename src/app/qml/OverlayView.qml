import QtQuick
import Parlio.Look
import Parlio.App

// The root view of the pill's window: the pill at the side the panel anchored it to, in the
// dark look whatever the desktop's. A press that moves 3 points drags the pill, from the point
// it was pressed on; a click without moving is the pill's click. Hover is reported to the model.
Item {
    id: view

    required property OverlayModel model

    Appearance.forced: "night"
    implicitWidth: body.implicitWidth
    implicitHeight: body.implicitHeight

    PillBody {
        id: body
        objectName: "pillBody"
        model: view.model
        x: (view.model.alignment & Qt.AlignLeft) ? 0
            : (view.model.alignment & Qt.AlignRight) ? view.width - width
            : Math.round((view.width - width) / 2)
        y: (view.model.alignment & Qt.AlignTop) ? 0 : view.height - height

        HoverHandler {
            onHoveredChanged: view.model.setHover(hovered)
        }

        // Beneath the content, so that the cancel button's own area takes its clicks first.
        MouseArea {
            id: pointer
            z: -1
            anchors.fill: parent
            property point pressedAt
            // The press in the window's own coordinates: the drag counts from there.
            property point grab
            property bool moved: false
            acceptedButtons: Qt.LeftButton | Qt.RightButton
            // A press that opens the menu is not kept: the menu then takes the pointer, and a
            // press kept here would never see its release.
            onPressed: mouse => {
                const context = (mouse.button === Qt.RightButton || (mouse.modifiers & Qt.ControlModifier))
                    && view.model.contextClick(mouse.button === Qt.LeftButton)
                if (context || mouse.button === Qt.RightButton) {
                    mouse.accepted = false
                    return
                }
                pressedAt = Qt.point(mouse.x, mouse.y)
                grab = mapToItem(null, mouse.x, mouse.y)
                moved = false
            }
            onPositionChanged: mouse => {
                if (!moved && Math.hypot(mouse.x - pressedAt.x, mouse.y - pressedAt.y) < 3)
                    return
                moved = true
                view.model.drag(false, grab)
            }
            onReleased: {
                if (moved)
                    view.model.drag(true, grab)
                else
                    view.model.click()
                moved = false
            }
        }
    }
}
