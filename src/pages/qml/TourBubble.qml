import QtQuick
import QtQuick.Layouts
import Parlio.Look
import Parlio.Pages

// The tour's bubble: the mascot, the step's title and text, the counter, "Passer" and the
// primary button ("Suivant", "Terminer" on the last step). Escape passes and Return goes on
// while `active`; on the last step "Passer" is invisible and Escape does nothing.
Item {
    id: bubble

    property SidebarTour tour: null
    property bool active: false

    readonly property bool lastStep: tour ? tour.lastStep : false

    implicitHeight: content.implicitHeight + 28
    height: implicitHeight

    Accessible.role: Accessible.Grouping
    Accessible.name: tour ? tour.title + ". " + tour.text : ""

    // A soft shadow 6 below: black at 35 % spread over a few widening rings.
    Repeater {
        model: 4
        Rectangle {
            required property int index
            x: -(index + 1) * 2
            y: 6 - (index + 1) * 2
            width: bubble.width + (index + 1) * 4
            height: bubble.height + (index + 1) * 4
            radius: 14 + (index + 1) * 2
            color: Qt.rgba(0, 0, 0, 0.35 / 5)
        }
    }

    Rectangle {
        anchors.fill: parent
        radius: 14
        color: UI.sidebar
    }
    Rectangle {
        anchors.fill: parent
        radius: 14
        color: "transparent"
        border.width: 1
        border.color: Qt.rgba(UI.accentText.r, UI.accentText.g, UI.accentText.b, 0.55)
    }

    RowLayout {
        id: content
        x: 14
        y: 14
        width: bubble.width - 28
        spacing: 12

        NimboView {
            objectName: "mascot"
            Layout.alignment: Qt.AlignTop
            Layout.preferredWidth: 34
            Layout.preferredHeight: 34
            size: 34
            mood: bubble.tour ? bubble.tour.mood : "content"
        }

        ColumnLayout {
            Layout.alignment: Qt.AlignTop
            Layout.fillWidth: true
            spacing: 6

            Text {
                objectName: "title"
                Layout.fillWidth: true
                text: bubble.tour ? bubble.tour.title : ""
                font.pixelSize: 16
                font.weight: Font.DemiBold
                color: UI.ink
                wrapMode: Text.WordWrap
            }
            Text {
                objectName: "text"
                Layout.fillWidth: true
                text: bubble.tour ? bubble.tour.text : ""
                font.pixelSize: 13
                color: UI.soft
                wrapMode: Text.WordWrap
                lineHeightMode: Text.FixedHeight
                lineHeight: fontMetrics.height + 1.5
                FontMetrics { id: fontMetrics; font.pixelSize: 13 }
            }

            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: 4
                spacing: 12

                Text {
                    objectName: "counter"
                    text: bubble.tour ? bubble.tour.counter : ""
                    font.pixelSize: 11
                    font.weight: Font.Medium
                    color: UI.faint
                }
                Item { Layout.fillWidth: true }
                Text {
                    objectName: "skip"
                    text: "Passer"
                    font.pixelSize: 12
                    font.weight: Font.Medium
                    color: UI.faint
                    opacity: bubble.lastStep ? 0 : 1
                    enabled: !bubble.lastStep
                    Accessible.role: Accessible.Button
                    Accessible.name: text
                    Accessible.onPressAction: bubble.tour.end()
                    MouseArea {
                        anchors.fill: parent
                        enabled: parent.enabled
                        onClicked: bubble.tour.end()
                    }
                }
                Rectangle {
                    objectName: "primary"
                    implicitWidth: primaryLabel.implicitWidth + 28
                    implicitHeight: 26
                    radius: 7
                    color: UI.accent
                    Accessible.role: Accessible.Button
                    Accessible.name: primaryLabel.text
                    Accessible.onPressAction: bubble.tour.next()
                    Text {
                        id: primaryLabel
                        anchors.centerIn: parent
                        text: bubble.tour ? bubble.tour.primaryLabel : ""
                        font.pixelSize: 12
                        font.weight: Font.DemiBold
                        color: UI.onAccent
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: bubble.tour.next()
                    }
                }
            }
        }
    }

    Shortcut {
        sequence: "Escape"
        enabled: bubble.active && !bubble.lastStep
        onActivated: bubble.tour.end()
    }
    Shortcut {
        sequences: ["Return", "Enter"]
        enabled: bubble.active
        onActivated: bubble.tour.next()
    }
}
