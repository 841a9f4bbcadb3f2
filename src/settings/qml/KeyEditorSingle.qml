import QtQuick
import Parlio.Settings

// One optional key kept under `settingsKey`: its button, and the cross while a key is set.
Row {
    id: view

    property alias settingsKey: editor.settingsKey
    property alias editor: editor

    spacing: 4

    SingleKeyEditor {
        id: editor
    }

    KeyEditorButton {
        objectName: "keyButton"
        text: editor.buttonText
        tone: editor.buttonTone
        onAction: editor.click()
    }
    KeyEditorRemove {
        objectName: "removeButton"
        visible: editor.showsRemove
        onAction: editor.remove()
    }
}
