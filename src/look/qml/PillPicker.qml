import QtQuick
import Parlio.Look

// A segmented picker: the options' labels side by side on a rounded tint, the selected one
// (value equal to `selection`) bold on a stronger tint. `options` is a list of
// { value, label } objects with distinct values. A click emits pick(value), also for the
// option already selected; no animation, no sound. With `tabStop`, Tab stops on each option
// in turn and Space or Return picks the one it is on.
Rectangle {
    id: picker

    property string selection
    property var options: []
    property bool tabStop: false

    signal pick(string value)

    implicitWidth: row.implicitWidth + 6
    implicitHeight: row.implicitHeight + 6
    radius: 9
    color: UI.tint(0.05)

    Row {
        id: row
        x: 3
        y: 3
        spacing: 2

        Repeater {
            model: picker.options

            Item {
                id: option

                required property var modelData
                readonly property bool selected: modelData.value === picker.selection

                objectName: "option"
                width: label.implicitWidth + 24
                height: 26
                activeFocusOnTab: picker.tabStop

                Keys.onPressed: event => {
                    if (Kit.pressesButton(event))
                        picker.pick(option.modelData.value)
                }

                Rectangle {
                    anchors.fill: parent
                    radius: 6
                    color: option.selected ? UI.tint(0.12) : "transparent"
                }

                FocusRing {
                    controlRadius: 6
                    anchors.margins: -2
                }

                Text {
                    id: label
                    anchors.centerIn: parent
                    text: option.modelData.label
                    font.pixelSize: 12
                    font.weight: option.selected ? Font.DemiBold : Font.Medium
                    color: option.selected ? UI.ink : UI.soft
                }

                MouseArea {
                    anchors.fill: parent
                    onClicked: picker.pick(option.modelData.value)
                }

                Accessible.role: Accessible.Button
                Accessible.name: modelData.label
                Accessible.selectable: true
                Accessible.selected: selected
                Accessible.onPressAction: picker.pick(option.modelData.value)
            }
        }
    }
}
