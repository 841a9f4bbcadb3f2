import QtQuick
import QtQuick.Layouts
import Parlio.Look
import Parlio.Pages

// The form of the snippets page: "Quand je dis" with a one-line field, "Nimbo écrit" with a
// box of text, and "Ajouter", dimmed and disabled while the editor cannot add. Return in
// the trigger field adds nothing.
RowLayout {
    id: form

    property SnippetsEditor editor: null
    property real triggerWidth: 230

    spacing: 18

    ColumnLayout {
        Layout.alignment: Qt.AlignTop
        Layout.preferredWidth: form.triggerWidth
        Layout.maximumWidth: form.triggerWidth
        spacing: 6

        Text {
            text: "Quand je dis"
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: UI.soft
        }
        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 38
            radius: 10
            color: UI.tint(0.07)

            Text {
                x: 12
                anchors.verticalCenter: parent.verticalCenter
                visible: triggerField.text === ""
                text: "mon adresse"
                font.pixelSize: 14
                color: UI.faint
            }
            TextInput {
                id: triggerField
                objectName: "triggerField"
                x: 12
                width: parent.width - 24
                anchors.verticalCenter: parent.verticalCenter
                clip: true
                font.pixelSize: 14
                color: UI.ink
                selectByMouse: true
                text: form.editor ? form.editor.trigger : ""
                onTextEdited: form.editor.trigger = text
            }
        }
    }

    ColumnLayout {
        Layout.alignment: Qt.AlignTop
        Layout.fillWidth: true
        spacing: 6

        Text {
            text: "Nimbo écrit"
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: UI.soft
        }
        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 72
            radius: 10
            color: UI.tint(0.07)

            Text {
                x: 12
                y: 9
                width: parent.width - 24
                visible: textField.text === ""
                text: "Le texte complet"
                font.pixelSize: 14
                color: UI.faint
            }
            Flickable {
                id: textScroll
                x: 7
                y: 6
                width: parent.width - 14
                height: parent.height - 12
                clip: true
                contentWidth: width
                contentHeight: textField.contentHeight
                boundsBehavior: Flickable.StopAtBounds

                TextEdit {
                    id: textField
                    objectName: "textField"
                    width: textScroll.width
                    leftPadding: 5
                    topPadding: 3
                    font.pixelSize: 14
                    color: UI.ink
                    wrapMode: TextEdit.Wrap
                    selectByMouse: true
                    text: form.editor ? form.editor.text : ""
                    onTextChanged: {
                        if (form.editor && form.editor.text !== text)
                            form.editor.text = text
                    }
                    onCursorRectangleChanged: {
                        const r = cursorRectangle
                        if (r.y < textScroll.contentY)
                            textScroll.contentY = r.y
                        else if (r.y + r.height > textScroll.contentY + textScroll.height)
                            textScroll.contentY = r.y + r.height - textScroll.height
                    }
                }
            }
        }
    }

    Rectangle {
        objectName: "addButton"
        readonly property bool canAdd: form.editor ? form.editor.canAdd : false
        Layout.alignment: Qt.AlignTop
        Layout.topMargin: 22
        implicitWidth: addLabel.implicitWidth + 36
        implicitHeight: 38
        radius: 10
        color: UI.accent
        opacity: canAdd ? 1.0 : 0.45
        enabled: canAdd
        Accessible.role: Accessible.Button
        Accessible.name: addLabel.text
        Accessible.onPressAction: form.editor.add()

        Text {
            id: addLabel
            anchors.centerIn: parent
            text: "Ajouter"
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: UI.onAccent
        }
        MouseArea {
            anchors.fill: parent
            enabled: parent.enabled
            onClicked: form.editor.add()
        }
    }
}
