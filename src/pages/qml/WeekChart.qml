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
    // Set when the growth's time is over: every bar is then put at its height, whether or not
    // its animation ran (a window busy loading, or not drawn yet, may never have ticked it).
    property bool settled: false

    implicitHeight: row.implicitHeight
    implicitWidth: row.implicitWidth

    Local {
        id: grownState
        initial: Theme.frozen
    }

    Timer {
        id: growthEnd
        interval: 1100
        onTriggered: {
            chart.growing = false
            chart.settled = true
        }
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

                // The bar and its figure in a slot of the tallest bar's height: the bar's
                // height is its own, not a layout's, so it is drawn at the stored figure as
                // soon as it is set (a layout did not always take a new implicit height).
                Item {
                    objectName: "slot"
                    Layout.fillWidth: true
                    Layout.preferredHeight: 148 + 7 + value.implicitHeight

                    // Digits of equal width, shrunk to 0.6 of their size at most to fit the
                    // bar's width.
                    TabularFigures {
                        id: value
                        objectName: "value"
                        anchors.horizontalCenter: parent.horizontalCenter
                        anchors.bottom: bar.top
                        anchors.bottomMargin: 7
                        text: column.modelData.value
                        pixelSize: 11
                        minimumPixelSize: 7
                        fitWidth: parent.width
                        weight: Font.Medium
                        color: column.modelData.today ? UI.ink : UI.faint
                        opacity: chart.grown ? 1 : 0
                    }

                    Rectangle {
                        id: bar
                        objectName: "bar"
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.bottom: parent.bottom
                        // Read again once settled, with the animation off: the height is
                        // written as it is, ending any growth that did not finish.
                        height: chart.grown ? column.modelData.height + (chart.settled ? 0 : 0) : 3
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
                        Behavior on height {
                            enabled: chart.growing
                            SequentialAnimation {
                                PauseAnimation { duration: 50 * column.index }
                                NumberAnimation { duration: 600; easing.type: Easing.OutBack; easing.overshoot: 0.6 }
                            }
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
