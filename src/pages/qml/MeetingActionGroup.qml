import QtQuick
import QtQuick.Layouts
import Parlio.Look

// A group of action items under its title: one ruled row per item, a check box and the
// action, struck through and greyed once done; a click anywhere on a row, or Space or Return
// once Tab is on it, emits toggle() with the item's index in the meeting's actions. The owner
// is not shown.
Column {
    id: group

    property string title
    // { index, what, done } each.
    property var actions: []

    signal toggle(int index)

    spacing: 8

    Text {
        text: group.title
        font.pixelSize: 13
        font.weight: Font.DemiBold
        color: UI.soft
    }

    Column {
        width: group.width

        Repeater {
            model: group.actions
            onItemAdded: (index, item) => item.toggled.connect(group.toggle)

            Item {
                id: row
                required property var modelData
                signal toggled(int index)
                objectName: "actionRow"
                width: parent ? parent.width : 0
                implicitHeight: content.implicitHeight + 22
                activeFocusOnTab: true

                Keys.onPressed: event => {
                    if (Kit.pressesButton(event))
                        row.toggled(row.modelData.index)
                }

                FocusRing {
                    controlRadius: 4
                }

                Rectangle { width: parent.width; height: 1; color: UI.hairline }
                RowLayout {
                    id: content
                    y: 11
                    width: parent.width
                    spacing: 10

                    Symbol {
                        Layout.alignment: Qt.AlignTop
                        Layout.topMargin: 2
                        name: row.modelData.done ? "checkmark.square" : "square"
                        size: 14
                        color: UI.soft
                    }
                    Text {
                        objectName: "actionText"
                        Layout.fillWidth: true
                        textFormat: Text.PlainText
                        text: row.modelData.what
                        font.pixelSize: 14
                        font.strikeout: row.modelData.done
                        color: row.modelData.done ? UI.faint : UI.ink
                        wrapMode: Text.Wrap
                    }
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: row.toggled(row.modelData.index)
                }
            }
        }
        Rectangle { width: group.width; height: 1; color: UI.hairline }
    }
}
