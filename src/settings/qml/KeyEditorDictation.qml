import QtQuick
import Parlio.Look
import Parlio.Settings

// The keys held to dictate: two slots, "ou" between them, and the way back to the defaults.
Row {
    id: view

    property alias editor: editor

    spacing: 8

    HotkeyEditor {
        id: editor
    }

    KeyEditorButton {
        objectName: "slot0"
        text: editor.slotTexts[0]
        tone: editor.slotTones[0]
        onAction: editor.click(0)
    }
    Text {
        anchors.verticalCenter: parent.verticalCenter
        text: "ou"
        font.pixelSize: 12
        color: UI.soft
    }
    Row {
        spacing: 4
        KeyEditorButton {
            objectName: "slot1"
            text: editor.slotTexts[1]
            tone: editor.slotTones[1]
            onAction: editor.click(1)
        }
        KeyEditorRemove {
            objectName: "removeButton"
            visible: editor.showsRemove
            onAction: editor.remove()
        }
    }
    IconButton {
        objectName: "resetButton"
        tabStop: true
        anchors.verticalCenter: parent.verticalCenter
        visible: editor.showsReset
        icon: "arrow.counterclockwise"
        help: editor.resetHelp
        onAction: editor.reset()
    }
}
