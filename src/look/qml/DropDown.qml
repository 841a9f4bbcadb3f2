import QtQuick
import QtQuick.Controls.Basic
import Parlio.Look

// The widget kit's drop-down menu: a ComboBox drawn with the palette and the application's
// font in both appearances (the style's own box is a white square in the desktop's font,
// whatever the appearance). Used like a ComboBox:
//
//     DropDown { model: entries; textRole: "label"; valueRole: "value"; onActivated: … }
ComboBox {
    id: box

    implicitHeight: 28
    leftPadding: 10
    rightPadding: 28
    font.family: "Inter"
    font.pixelSize: 13
    font.weight: Font.Medium

    background: Rectangle {
        objectName: "dropDownBox"
        radius: 8
        color: box.pressed || box.popup.visible ? UI.tint(0.12) : box.hovered ? UI.tint(0.09) : UI.tint(0.06)
        border.width: 1
        border.color: box.visualFocus ? UI.accentText : UI.hairline
    }

    contentItem: Text {
        objectName: "dropDownText"
        text: box.displayText
        font: box.font
        color: box.enabled ? UI.ink : UI.faint
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        textFormat: Text.PlainText
    }

    indicator: Symbol {
        x: box.width - width - 10
        y: (box.height - height) / 2
        name: "chevron.down"
        size: 10
        color: UI.soft
    }

    delegate: ItemDelegate {
        id: entry
        required property int index
        required property var model
        required property var modelData
        // A list of objects hands each entry as modelData; a list model by its roles.
        readonly property string label: {
            const role = box.textRole
            if (role.length === 0)
                return String(modelData)
            if (modelData && typeof modelData === "object" && modelData[role] !== undefined)
                return String(modelData[role])
            return model[role] !== undefined ? String(model[role]) : ""
        }
        width: ListView.view ? ListView.view.width : implicitWidth
        height: 28
        leftPadding: 10
        highlighted: box.highlightedIndex === index
        contentItem: Text {
            text: entry.label
            font.family: box.font.family
            font.pixelSize: box.font.pixelSize
            font.weight: box.currentIndex === entry.index ? Font.DemiBold : Font.Medium
            color: UI.ink
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
            textFormat: Text.PlainText
        }
        background: Rectangle {
            radius: 6
            color: entry.highlighted ? UI.tint(0.1) : "transparent"
        }
    }

    popup: Popup {
        y: box.height + 4
        width: box.width
        implicitHeight: Math.min(list.contentHeight + 8, 320)
        padding: 4

        contentItem: ListView {
            id: list
            clip: true
            implicitHeight: contentHeight
            model: box.popup.visible ? box.delegateModel : null
            currentIndex: box.highlightedIndex
            boundsBehavior: Flickable.StopAtBounds
        }

        background: Rectangle {
            radius: 10
            color: UI.card
            border.width: 1
            border.color: UI.cardStroke
        }
    }
}
