import QtQuick
import QtQuick.Layouts
import Parlio.Look

// Seven bars, one per day, the last one today: the words over each bar, the day's short
// name under it. Heights come with the columns; when the chart is first shown the bars rise
// from 3 points to their height, one after the other, and stay put afterwards (new numbers
// change them at once). In still frames they stand at their height from the start.
Item {
    id: chart

    // Objects with `value`, `label`, `height` and `today` (WeekChart::columns()).
    property var columns: []
    readonly property bool grown: grownState.value === true
    // True while the first growth plays: only then are height changes animated.
    property bool growing: false

    implicitHeight: row.implicitHeight
    implicitWidth: row.implicitWidth

    Local {
        id: grownState
        initial: Theme.frozen
    }

    Timer {
        id: growthEnd
        interval: 1100
        onTriggered: chart.growing = false
    }

    Component.onCompleted: {
        if (!grown) {
            growing = true
            grownState.value = true
            growthEnd.start()
        }
    }

    RowLayout {
        id: row
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        spacing: 12

        Repeater {
            model: chart.columns

            ColumnLayout {
                id: column

                required property var modelData
                required property int index

                objectName: "column"
                Layout.alignment: Qt.AlignBottom
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                spacing: 7

                Text {
                    objectName: "value"
                    Layout.alignment: Qt.AlignHCenter
                    Layout.maximumWidth: column.width
                    text: column.modelData.value
                    font.pixelSize: 11
                    font.weight: Font.Medium
                    color: column.modelData.today ? UI.ink : UI.faint
                    maximumLineCount: 1
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: 7
                    opacity: chart.grown ? 1 : 0
                }

                Rectangle {
                    id: bar
                    objectName: "bar"
                    Layout.fillWidth: true
                    implicitHeight: chart.grown ? column.modelData.height : 3
                    radius: 5
                    color: UI.bar
                    gradient: column.modelData.today ? todayFill : null

                    Gradient {
                        id: todayFill
                        GradientStop { position: 0; color: UI.ink }
                        GradientStop { position: 1; color: UI.steel }
                    }

                    // A spring of about 0.6 s that settles with a slight overshoot, each bar
                    // starting 0.05 s after the one on its left.
                    Behavior on implicitHeight {
                        enabled: chart.growing
                        SequentialAnimation {
                            PauseAnimation { duration: 50 * column.index }
                            NumberAnimation { duration: 600; easing.type: Easing.OutBack; easing.overshoot: 0.6 }
                        }
                    }
                }

                Text {
                    objectName: "day"
                    Layout.alignment: Qt.AlignHCenter
                    text: column.modelData.label
                    font.pixelSize: 11
                    font.weight: column.modelData.today ? Font.DemiBold : Font.Normal
                    color: column.modelData.today ? UI.ink : UI.faint
                }
            }
        }
    }
}
