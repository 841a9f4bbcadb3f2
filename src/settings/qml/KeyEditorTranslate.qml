import QtQuick
import QtQuick.Controls
import Parlio.Look
import Parlio.Settings

// The translate key, an arrow, and the language it translates into.
Row {
    id: view

    property alias editor: editor

    spacing: 8

    TranslateHotkeyEditor {
        id: editor
    }

    Row {
        spacing: 4
        anchors.verticalCenter: parent.verticalCenter
        KeyEditorButton {
            objectName: "keyButton"
            text: editor.buttonText
            tone: editor.buttonTone
            tooltip: editor.tooltip
            onAction: editor.click()
        }
        KeyEditorRemove {
            objectName: "removeButton"
            visible: editor.showsRemove
            onAction: editor.remove()
        }
    }
    Text {
        anchors.verticalCenter: parent.verticalCenter
        text: "→"
        font.pixelSize: 12
        color: UI.soft
    }
    DropDown {
        objectName: "targetPicker"
        anchors.verticalCenter: parent.verticalCenter
        width: 120
        model: editor.targets
        textRole: "label"
        valueRole: "value"
        currentIndex: editor.targetIndex
        displayText: currentIndex < 0 ? "" : currentText
        onActivated: index => editor.pickTarget(editor.targets[index].value)
    }
}
