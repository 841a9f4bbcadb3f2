import QtQuick
import QtQuick.Controls.Basic
import Parlio.Look

// The widget kit's drop-down menu: a ComboBox drawn with the palette and the application's
// font in both appearances (the style's own box is a white square in the desktop's font,
// whatever the appearance). Used like a ComboBox:
//
//     DropDown { model: entries; textRole: "label"; valueRole: "value"; onActivated: … }
//
// The open list is as wide as its longest entry needs, never narrower than the box nor wider
// than the window: names that begin alike (two microphones of one maker) are read whole. An
// entry still too long for the window, or the box's own shortened text, shows its whole
// text as a tooltip.
ComboBox {
    id: box

    // The width of the longest entry's text, drawn as the chosen one (the boldest).
    readonly property real widestEntry: {
        void box.model
        let widest = 0
        for (let i = 0; i < box.count; ++i)
            widest = Math.max(widest, entryMetrics.advanceWidth(box.textAt(i)))
        return Math.ceil(widest)
    }
    // Room an entry's row and the list's frame take beside the text.
    readonly property int entryChrome: 2 * 10 + 2 * 4 + 2

    implicitHeight: 28
    hoverEnabled: true
    leftPadding: 10
    rightPadding: 28
    font.family: "Inter"
    font.pixelSize: 13
    font.weight: Font.Medium

    PlainToolTip {
        visible: box.hovered && !box.popup.visible && shown.truncated
        text: box.displayText
        delay: 600
    }

    FontMetrics {
        id: entryMetrics
        font.family: box.font.family
        font.pixelSize: box.font.pixelSize
        font.weight: Font.DemiBold
    }

    background: Rectangle {
        objectName: "dropDownBox"
        radius: 8
        color: box.pressed || box.popup.visible ? UI.tint(0.12) : box.hovered ? UI.tint(0.09) : UI.tint(0.06)
        border.width: 1
        border.color: box.visualFocus ? UI.accentText : UI.hairline
    }

    contentItem: Text {
        id: shown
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
        rightPadding: 10
        highlighted: box.highlightedIndex === index
        // The whole name's tooltip follows the pointer, whatever the platform's hover hint says.
        hoverEnabled: true
        PlainToolTip {
            visible: entry.hovered && entryText.truncated
            text: entry.label
            delay: 600
        }
        contentItem: Text {
            id: entryText
            objectName: "dropDownEntryText"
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
        objectName: "dropDownList"
        y: box.height + 4
        width: Math.max(box.width, Math.min(box.widestEntry + box.entryChrome, box.Window.width - 2 * margins))
        // Kept inside the window: a list wider than the box moves left when it would pass
        // the window's right edge.
        margins: 8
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
