import QtQuick
import Parlio.Look
import Parlio.Meeting

// The recording bar's handle: the mascot with its red recording dot and the meeting's clock.
// A click folds or unfolds the bar, a drag moves the panel (MeetingPanelUI decides which).
// The mascot sits at the panel's fixed end: at the right when the panel is held by the right.
Item {
    id: handle

    property QtObject controller: null
    property MeetingPanelUI ui: null
    // The tooltip, and the description screen readers give.
    readonly property string help: ui && ui.expanded ? "Clic : replier · glisse pour déplacer"
        : "Notes en cours · clic : texte en direct · glisse pour déplacer"

    implicitWidth: row.implicitWidth
    implicitHeight: 46

    Row {
        id: row
        anchors.verticalCenter: parent.verticalCenter
        spacing: 7
        layoutDirection: handle.ui && handle.ui.h >= 1 ? Qt.RightToLeft : Qt.LeftToRight

        Item {
            objectName: "mascot"
            width: 30
            height: 30
            anchors.verticalCenter: parent.verticalCenter
            NimboView {
                anchors.fill: parent
                mood: "content"
                size: 30
                blink: false
            }
            Rectangle {
                objectName: "recordingDot"
                // In the top-trailing corner, 2 points further right and up.
                x: parent.width - width + 2
                y: -2
                width: 9
                height: 9
                radius: 4.5
                color: Qt.rgba(1, 69 / 255, 58 / 255, 1)
                border.width: 1.5
                border.color: Flavor.ink
            }
        }
        MeetingClockText {
            objectName: "clock"
            anchors.verticalCenter: parent.verticalCenter
            text: MeetingPanelText.clock(handle.controller ? handle.controller.elapsed : 0)
            pixelSize: 12
            weight: Font.Medium
            color: Qt.rgba(Flavor.cream.r, Flavor.cream.g, Flavor.cream.b, 0.8)
        }
    }

    MouseArea {
        id: pointer
        objectName: "handleArea"
        anchors.fill: parent
        hoverEnabled: true
        onPressed: mouse => {
            if (handle.ui)
                handle.ui.handlePress(mapToGlobal(mouse.x, mouse.y))
        }
        onPositionChanged: mouse => {
            if (handle.ui && pressed)
                handle.ui.handleMove(mapToGlobal(mouse.x, mouse.y))
        }
        onReleased: {
            if (handle.ui)
                handle.ui.handleRelease()
        }
        onCanceled: {
            if (handle.ui)
                handle.ui.handleLost()
        }
    }
    PanelTooltip {
        objectName: "handleTooltip"
        target: handle
        text: handle.help
        hovered: pointer.containsMouse
        pressed: pointer.pressed
    }
    // A handle that leaves its window (the bar folds, the panel hides) loses its press.
    onVisibleChanged: if (!visible && ui) ui.handleLost()
    Component.onDestruction: if (ui) ui.handleLost()

    Accessible.description: help
}
