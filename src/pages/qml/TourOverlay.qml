import QtQuick
import QtQuick.Layouts
import QtQuick.Shapes
import Parlio.Look
import Parlio.Pages

// The sidebar tour drawn over the hub's whole content: a dark scrim with a rounded hole
// around the step's control, a ring round the hole, an arrow bobbing to its right and the
// bubble with the mascot, the step's texts, the counter and the two buttons.
//
//     TourOverlay { anchors.fill: parent; tour: SidebarTour.shared; anchorScope: content }
//
// Draws nothing unless the tour is active and the step's control is marked inside
// `anchorScope` (TourAnchor.target). Clicks and hover on the dark part are swallowed; inside
// the hole they reach the control beneath.
Item {
    id: overlay

    // A SidebarTour: the shared one, or a preview.
    property SidebarTour tour: null
    property real bubbleWidth: 320
    // The bubble's last measured height; 120 until it is first shown.
    property real bubbleHeight: 120
    // Where the marked controls are looked up; the overlay's container by default.
    property Item anchorScope: parent

    // Seconds on the moving pictures' clock (Motion.seconds()), ticking while the overlay
    // is drawn; 0 in still frames and when the desktop asks for reduced motion.
    property real t: 0
    // No gliding, fading or bobbing: still frames, or the desktop's reduced motion.
    readonly property bool still: Theme.frozen || Motion.reduced
    onStillChanged: if (still) t = 0

    readonly property string targetKey: tour ? tour.targetKey : ""
    readonly property bool anchored: {
        TourAnchors.revision
        return TourAnchors.has(targetKey, anchorScope)
    }
    readonly property bool drawn: !!tour && tour.active && anchored
    readonly property rect hole: {
        TourAnchors.revision
        t // follow the containers' moves as well while drawn
        return anchored ? TourGeometry.hole(TourAnchors.rectOf(targetKey, anchorScope, overlay))
                        : Qt.rect(0, 0, 0, 0)
    }

    visible: opacity > 0
    opacity: drawn ? 1 : 0
    Behavior on opacity {
        enabled: !overlay.still
        NumberAnimation {
            duration: overlay.drawn ? 300 : 250
            easing.type: overlay.drawn ? Easing.OutQuad : Easing.InOutQuad
        }
    }

    Timer {
        interval: 16
        repeat: true
        running: overlay.visible && !overlay.still
        triggeredOnStart: true
        onTriggered: overlay.t = Motion.seconds()
    }

    // The hole, gliding from one control to the next.
    Item {
        id: shownHole
        x: overlay.hole.x
        y: overlay.hole.y
        width: overlay.hole.width
        height: overlay.hole.height
        Behavior on x { enabled: !overlay.still; NumberAnimation { duration: 450; easing.type: Easing.OutCubic } }
        Behavior on y { enabled: !overlay.still; NumberAnimation { duration: 450; easing.type: Easing.OutCubic } }
        Behavior on width { enabled: !overlay.still; NumberAnimation { duration: 450; easing.type: Easing.OutCubic } }
        Behavior on height { enabled: !overlay.still; NumberAnimation { duration: 450; easing.type: Easing.OutCubic } }
    }
    readonly property rect glidingHole: Qt.rect(shownHole.x, shownHole.y, shownHole.width, shownHole.height)

    Shape {
        objectName: "scrim"
        anchors.fill: parent
        ShapePath {
            fillColor: Qt.rgba(0, 0, 0, 0.5)
            strokeColor: "transparent"
            strokeWidth: 0
            fillRule: ShapePath.OddEvenFill
            PathSvg {
                path: TourGeometry.scrimSvg(Qt.size(overlay.width, overlay.height), overlay.glidingHole)
            }
        }
    }

    MouseArea {
        objectName: "scrimClicks"
        anchors.fill: parent
        enabled: overlay.drawn
        acceptedButtons: Qt.AllButtons
        // Takes the hover too: a darkened control shows no tooltip or hover colour through
        // the scrim.
        hoverEnabled: true
        containmentMask: TourScrimMask {
            size: Qt.size(overlay.width, overlay.height)
            hole: overlay.glidingHole
        }
        onWheel: wheel => wheel.accepted = true
    }

    Rectangle {
        objectName: "ring"
        x: shownHole.x
        y: shownHole.y
        width: shownHole.width
        height: shownHole.height
        radius: TourGeometry.holeRadius
        color: "transparent"
        border.width: 1.5
        border.color: UI.accentText
    }

    Shape {
        objectName: "arrow"
        readonly property point origin: TourGeometry.arrowOrigin(overlay.glidingHole, overlay.t)
        x: origin.x
        y: origin.y
        width: TourGeometry.arrowSize.width
        height: TourGeometry.arrowSize.height
        ShapePath {
            fillColor: UI.accent
            strokeColor: UI.accentText
            strokeWidth: 3
            joinStyle: ShapePath.RoundJoin
            PathSvg { path: TourGeometry.arrowSvg(TourGeometry.arrowSize) }
        }
    }

    TourBubble {
        id: bubble
        objectName: "bubble"
        readonly property point origin: TourGeometry.bubbleOrigin(
            overlay.glidingHole, Qt.size(overlay.width, overlay.height), overlay.bubbleHeight)
        x: origin.x
        y: origin.y
        width: overlay.bubbleWidth
        tour: overlay.tour
        active: overlay.drawn
        onHeightChanged: overlay.bubbleHeight = height
        Component.onCompleted: overlay.bubbleHeight = height
    }
}
