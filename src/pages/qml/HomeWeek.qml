import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Parlio.Look
import Parlio.Pages

// "Ta semaine": the words of the last seven days as bars. The link and a click anywhere on
// the chart open the week's report.
ColumnLayout {
    id: week

    required property HomeFigures home

    signal openReport()

    spacing: 12

    HomeHeading {
        objectName: "weekHeading"
        Layout.fillWidth: true
        title: "Ta semaine"
        link: week.home.weekLink
        onClicked: week.openReport()
    }

    Item {
        objectName: "weekChart"
        Layout.fillWidth: true
        Layout.preferredHeight: 196

        WeekChart {
            objectName: "weekBars"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            columns: week.home.weekColumns
        }

        // The whole frame, the empty space above short bars included.
        MouseArea {
            id: area
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: week.openReport()
        }

        ToolTip.text: "Voir le rapport détaillé"
        ToolTip.visible: area.containsMouse
        ToolTip.delay: 600
    }
}
