import QtQuick
import Parlio.Meeting

// The meeting panel's one root view: the offer card while notes are offered, the recording
// bar while they record, the status card in every other phase (an empty bar for a phase it
// does not know). The root is as large as the view it shows, margins included.
Item {
    id: panel

    // The meeting controller (its phase and the fields each view reads).
    property QtObject controller: null
    property MeetingPanelUI ui: null
    // "live", "shape" or "clear": how the cards' glass is drawn (BarGlass).
    property string glassRender: "live"

    readonly property string phase: controller ? controller.phase : ""

    implicitWidth: recording.visible ? recording.implicitWidth
        : offer.visible ? offer.implicitWidth : status.implicitWidth
    implicitHeight: recording.visible ? recording.implicitHeight
        : offer.visible ? offer.implicitHeight : status.implicitHeight

    MeetingRecordingView {
        id: recording
        objectName: "recordingView"
        visible: panel.phase === "recording"
        controller: panel.controller
        ui: panel.ui
        anchors.fill: parent
    }

    MeetingPromptCard {
        id: offer
        objectName: "offerCard"
        visible: panel.phase === "prompt"
        controller: panel.controller
        ui: panel.ui
        glassRender: panel.glassRender
        appName: panel.controller ? panel.controller.promptAppName : ""
        appPath: panel.controller ? panel.controller.promptAppPath : ""
    }

    MeetingStatusCard {
        id: status
        objectName: "statusCard"
        visible: !recording.visible && !offer.visible
        controller: panel.controller
        ui: panel.ui
        glassRender: panel.glassRender
    }
}
