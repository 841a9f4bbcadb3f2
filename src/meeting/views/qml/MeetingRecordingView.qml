import QtQuick
import Parlio.Look
import Parlio.Meeting

// The bar while notes record. Folded: a pill with the handle, and "Terminer" beside it only
// while the pointer rests on it (the pill widens; the side at the panel's fixed end keeps its
// place). Unfolded: 380 points wide, the bar, a divider and the live text, the text opening
// away from the fixed edge (below the bar when the panel is held by the upper half). In a
// 10-point transparent margin, in the night look whatever the theme.
Item {
    id: view

    property QtObject controller: null
    property MeetingPanelUI ui: null

    readonly property bool expanded: ui ? ui.expanded : false
    readonly property bool hover: ui ? ui.hover : false
    readonly property bool handleAtRight: ui ? ui.h >= 1 : false
    readonly property bool textBelow: ui ? ui.v >= 1 : false

    function stop() {
        if (controller)
            controller.stop()
    }
    // A folded bar never shows its live text: its file is read and the text made only once
    // the bar unfolds, which the first showing of a folded bar does not wait for.
    function makeLiveText() {
        if (expanded && !liveText.item)
            liveText.setSource("MeetingLiveText.qml", {
                "objectName": "liveText",
                "controller": controller
            })
    }
    onExpandedChanged: makeLiveText()
    onControllerChanged: if (liveText.item) liveText.item.controller = controller
    Component.onCompleted: makeLiveText()

    Appearance.forced: "night"
    implicitWidth: (expanded ? unfolded.width : pill.width) + 20
    implicitHeight: (expanded ? unfolded.height : pill.height) + 20

    Rectangle {
        id: pill
        objectName: "compactPill"
        visible: !view.expanded
        x: 10
        y: 10
        readonly property real handleInset: 8
        readonly property real buttonInset: view.hover ? 9 : 12
        width: handleInset + compactRow.implicitWidth + buttonInset
        height: 46
        radius: 23
        color: Qt.rgba(Flavor.ink.r, Flavor.ink.g, Flavor.ink.b, 0.94)
        border.width: 1.5
        border.color: Qt.rgba(Flavor.ube.r, Flavor.ube.g, Flavor.ube.b, 0.9)

        Row {
            id: compactRow
            x: view.handleAtRight ? pill.buttonInset : pill.handleInset
            height: parent.height
            spacing: 10
            layoutDirection: view.handleAtRight ? Qt.RightToLeft : Qt.LeftToRight

            MeetingHandle {
                objectName: "compactHandle"
                controller: view.controller
                ui: view.ui
            }
            MeetingStopButton {
                objectName: "compactStop"
                visible: view.hover
                anchors.verticalCenter: parent.verticalCenter
                onAction: view.stop()
            }
        }
        HoverHandler {
            onHoveredChanged: if (view.ui && pill.visible) view.ui.setHover(hovered)
        }
    }

    Rectangle {
        id: unfolded
        objectName: "expandedPanel"
        visible: view.expanded
        x: 10
        y: 10
        width: 380
        height: 46 + 1 + 164
        radius: 20
        color: Qt.rgba(Flavor.ink.r, Flavor.ink.g, Flavor.ink.b, 0.96)
        border.width: 1.5
        border.color: Qt.rgba(Flavor.ube.r, Flavor.ube.g, Flavor.ube.b, 0.9)

        Item {
            id: bar
            objectName: "expandedBar"
            y: view.textBelow ? 0 : 165
            width: parent.width
            height: 46

            MeetingHandle {
                objectName: "expandedHandle"
                x: view.handleAtRight ? parent.width - width - 8 : 8
                controller: view.controller
                ui: view.ui
            }
            MeetingStopButton {
                objectName: "expandedStop"
                x: view.handleAtRight ? 9 : parent.width - width - 9
                anchors.verticalCenter: parent.verticalCenter
                onAction: view.stop()
            }
        }
        Rectangle {
            y: view.textBelow ? 46 : 164
            width: parent.width
            height: 1
            color: Qt.rgba(1, 1, 1, 0.08)
        }
        // The live text (MeetingLiveText), made when the bar first unfolds and kept from then.
        Loader {
            id: liveText
            y: view.textBelow ? 47 : 0
            width: parent.width
            height: 164
        }
        HoverHandler {
            onHoveredChanged: if (view.ui && unfolded.visible) view.ui.setHover(hovered)
        }
    }
}
