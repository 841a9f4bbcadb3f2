import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Parlio.Look
import Parlio.Hub
import Parlio.Hub.Types
import Parlio.Pages

// One tab of the sidebar: its symbol and title on the accent colour when selected; a click
// emits action() (the sidebar routes it through the hub's tab setter). The tooltip is the
// tab's one-line description. Tab stops on each row; Space and Return choose it as a click
// does, and the row the keyboard is on draws as under the pointer, with a focus ring.
Item {
    id: row

    required property int tab
    property bool selected: false
    // Follows the pointer; starts false.
    property bool hover: false
    // Drawn as under the pointer: hovered, or holding the keyboard.
    readonly property bool lit: hover || activeFocus

    signal action()

    activeFocusOnTab: true

    Keys.onPressed: event => {
        if (Kit.pressesButton(event))
            row.action()
    }

    objectName: "sidebarRow-" + HubTabText.rawValue(tab)
    // The sidebar tour points at this row for the tab's step.
    TourAnchor.target: HubTabText.rawValue(tab)
    implicitHeight: 30
    implicitWidth: content.implicitWidth + 20

    Rectangle {
        anchors.fill: parent
        radius: 7
        color: row.selected ? UI.accent : "transparent"
    }

    FocusRing {
        controlRadius: 7
    }

    RowLayout {
        id: content
        anchors.fill: parent
        anchors.leftMargin: 10
        anchors.rightMargin: 10
        spacing: 10

        Item {
            implicitWidth: 18
            implicitHeight: 13
            Symbol {
                anchors.centerIn: parent
                name: SidebarTabs.symbol(row.tab)
                size: 13
                color: row.selected ? UI.onAccent : UI.soft
            }
        }

        FractionalSizeText {
            objectName: "rowTitle"
            text: SidebarTabs.title(row.tab)
            pixelSize: 13.5
            weight: row.selected ? Font.DemiBold : Font.Normal
            color: row.selected ? UI.onAccent
                 : row.lit ? Qt.rgba(UI.ink.r, UI.ink.g, UI.ink.b, 0.9) : UI.soft
            maximumLineCount: 1
        }

        Item {
            Layout.fillWidth: true
        }
    }

    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onEntered: row.hover = true
        onExited: row.hover = false
        onClicked: row.action()
    }

    ToolTip.text: SidebarTabs.tooltip(tab)
    ToolTip.visible: hover
    ToolTip.delay: 600
    Accessible.role: Accessible.Button
    Accessible.name: SidebarTabs.title(tab)
}
