import QtQuick
import Parlio.Look

// An underlined tab strip: the options' labels in a row from the leading end, the selected
// one (value equal to `selection`) in ink and bold with an accent line under it, all over a
// hairline rule. `options` is a list of { value, label } objects with distinct values; a
// click emits pick(value). When `selection` changes the line glides to the new tab (ease-out,
// 0.2 s), or jumps there when Theme.frozen is set. The rule runs along the strip's whole
// width: give it its row's width. With `tabStop`, Tab stops on each tab in turn and Space
// or Return picks the one it is on.
Item {
    id: tabs

    property string selection
    property var options: []
    property bool tabStop: false

    signal pick(string value)

    // The selection the tabs show. It follows `selection` through the handler below, which
    // first lets the line move with animation: so the first placement (at creation and when
    // the row is first laid out) never animates, while every later change of selection does.
    property string shownSelection
    property bool animating: false
    property bool created: false
    Component.onCompleted: {
        shownSelection = selection
        created = true
    }
    onSelectionChanged: {
        animating = created
        shownSelection = selection
    }

    readonly property Item selectedTab: {
        for (let i = 0; i < repeater.count; ++i) {
            const tab = repeater.itemAt(i)
            if (tab && tab.selected)
                return tab
        }
        return null
    }

    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight

    Row {
        id: row
        spacing: 24

        Repeater {
            id: repeater
            model: tabs.options

            Item {
                id: tab

                required property var modelData
                readonly property bool selected: modelData.value === tabs.shownSelection

                objectName: "tab"
                width: label.implicitWidth
                height: label.implicitHeight + 10
                activeFocusOnTab: tabs.tabStop

                Keys.onPressed: event => {
                    if (Kit.pressesButton(event))
                        tabs.pick(tab.modelData.value)
                }

                Text {
                    id: label
                    text: tab.modelData.label
                    font.pixelSize: 14
                    font.weight: tab.selected ? Font.DemiBold : Font.Normal
                    color: tab.selected ? UI.ink : UI.soft
                }

                FocusRing {
                    controlRadius: 4
                    anchors.bottomMargin: 4
                }

                MouseArea {
                    anchors.fill: parent
                    onClicked: tabs.pick(tab.modelData.value)
                }

                Accessible.role: Accessible.PageTab
                Accessible.name: modelData.label
                Accessible.selectable: true
                Accessible.selected: selected
                Accessible.onPressAction: tabs.pick(tab.modelData.value)
            }
        }
    }

    Rectangle {
        objectName: "rule"
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: UI.hairline
    }

    Rectangle {
        id: line
        objectName: "line"
        visible: tabs.selectedTab !== null
        x: tabs.selectedTab ? tabs.selectedTab.x : 0
        width: tabs.selectedTab ? tabs.selectedTab.width : 0
        y: tabs.height - height
        height: 2
        color: UI.accent

        Behavior on x {
            enabled: tabs.animating && !Theme.frozen
            NumberAnimation { duration: 200; easing.type: Easing.Bezier; easing.bezierCurve: [0, 0, 0.58, 1, 1, 1] }
        }
        Behavior on width {
            enabled: tabs.animating && !Theme.frozen
            NumberAnimation { duration: 200; easing.type: Easing.Bezier; easing.bezierCurve: [0, 0, 0.58, 1, 1, 1] }
        }
    }
}
