import QtQuick
import Parlio.Meeting

// The meeting panel's one root view: the offer card while notes are offered, the recording
// bar while they record, the status card in every other phase (an empty bar for a phase it
// does not know). Only the view the phase shows exists: its file is read and the view made
// when its phase comes, and it goes when another view takes its place, so a first showing
// builds one view, not three. The root is as large as the view it shows, margins included.
Item {
    id: panel

    // The meeting controller (its phase and the fields each view reads).
    property QtObject controller: null
    property MeetingPanelUI ui: null
    // "live", "shape" or "clear": how the cards' glass is drawn (BarGlass).
    property string glassRender: "live"

    readonly property string phase: controller ? controller.phase : ""
    readonly property string viewFile: phase === "recording" ? "MeetingRecordingView.qml"
        : phase === "prompt" ? "MeetingPromptCard.qml" : "MeetingStatusCard.qml"
    // The view the phase shows.
    readonly property Item view: shown.item as Item
    // Whether the view's size is known without laying it out: a card is 380 points wide and
    // 56 high, or as high as a failure's wrapped reason needs (its own bindings say so at
    // once), while the recording bar's size follows its rows.
    readonly property bool sizeIsFixed: viewFile !== "MeetingRecordingView.qml"
    property bool completed: false

    implicitWidth: view ? view.implicitWidth : 0
    implicitHeight: view ? view.implicitHeight : 0

    // Makes the phase's view with what the panel was given; a view is made again only when
    // its file or one of those changes (every status shares the status card).
    function makeView() {
        if (!completed)
            return
        const given = {
            "objectName": viewFile === "MeetingRecordingView.qml" ? "recordingView"
                : viewFile === "MeetingPromptCard.qml" ? "offerCard" : "statusCard",
            "controller": controller,
            "ui": ui
        }
        if (viewFile !== "MeetingRecordingView.qml")
            given.glassRender = glassRender
        shown.setSource(viewFile, given)
    }
    onViewFileChanged: makeView()
    onControllerChanged: makeView()
    onUiChanged: makeView()
    onGlassRenderChanged: makeView()
    Component.onCompleted: {
        completed = true
        makeView()
    }

    Loader {
        id: shown
        objectName: "phaseView"
        anchors.fill: parent
    }
}
