import QtQuick
import QtQuick.Layouts
import Parlio.Look
import Parlio.Pages

// The bars of the report, one per hour, day or month, under a caption that tells what the
// bucket under the pointer holds, over the axis labels. Heights, shapes, labels and the
// caption come from `figures`; the chart only tells it where the pointer is.
ColumnLayout {
    id: chart

    required property ReportFigures figures
    readonly property var bars: figures.bars
    readonly property int count: bars.length
    // Width of one equal share of the row.
    readonly property real share: count > 0 ? (width - figures.spacing * (count - 1)) / count : 0

    spacing: 10

    Text {
        objectName: "caption"
        Layout.fillWidth: true
        Layout.preferredHeight: 18
        verticalAlignment: Text.AlignVCenter
        text: chart.figures.caption
        font.pixelSize: 13
        font.weight: chart.figures.hovered >= 0 ? Font.Medium : Font.DemiBold
        color: chart.figures.hovered >= 0 ? UI.ink : UI.soft
        elide: Text.ElideRight
        maximumLineCount: 1
    }

    Rectangle {
        Layout.fillWidth: true
        Layout.preferredHeight: 1
        color: UI.hairline
    }

    Item {
        objectName: "bars"
        Layout.fillWidth: true
        Layout.preferredHeight: 190

        Repeater {
            model: chart.bars

            Item {
                id: column

                required property var modelData
                required property int index
                readonly property bool lit: chart.figures.highlighted(index, chart.figures.hovered)
                readonly property bool hovered: chart.figures.hovered === index

                objectName: "bar"
                x: index * (chart.share + chart.figures.spacing)
                width: chart.share
                height: parent.height

                Item {
                    id: shape
                    anchors.bottom: parent.bottom
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: chart.figures.maxColumnWidth > 0 ? Math.min(parent.width, chart.figures.maxColumnWidth)
                                                            : parent.width
                    height: column.modelData.shape === "bar" ? column.modelData.height
                          : column.modelData.shape === "line" ? 2 : 0

                    // Nothing saved: a thin capsule.
                    Rectangle {
                        visible: column.modelData.shape === "line"
                        anchors.fill: parent
                        radius: 1
                        color: UI.tint(column.hovered ? 0.3 : 0.1)
                    }

                    // A bar with rounded top corners: the rounded rectangle reaches below
                    // the clip, so its bottom corners stay square.
                    Item {
                        visible: column.modelData.shape === "bar"
                        anchors.fill: parent
                        clip: true

                        Rectangle {
                            objectName: "fill"
                            width: parent.width
                            height: parent.height + 4
                            radius: 4
                            color: UI.bar
                            visible: !column.lit
                        }
                        Rectangle {
                            objectName: "litFill"
                            width: parent.width
                            height: parent.height + 4
                            radius: 4
                            visible: column.lit
                            gradient: Gradient {
                                GradientStop { position: 0; color: UI.ink }
                                GradientStop { position: 1; color: UI.steel }
                            }
                        }
                    }
                }

                MouseArea {
                    anchors.fill: parent
                    hoverEnabled: true
                    onEntered: chart.figures.enter(column.index)
                    onExited: chart.figures.leave(column.index)
                }
            }
        }
    }

    Item {
        Layout.fillWidth: true
        Layout.preferredHeight: 14

        Repeater {
            model: chart.bars

            Text {
                required property var modelData
                required property int index

                objectName: "axis"
                x: index * (chart.share + chart.figures.spacing) + (chart.share - width) / 2
                anchors.verticalCenter: parent.verticalCenter
                text: modelData.axis
                font.pixelSize: 11
                font.weight: modelData.current ? Font.DemiBold : Font.Normal
                color: modelData.current ? UI.ink : UI.faint
            }
        }
    }
}
