import QtQuick
import QtQuick.Layouts
import Parlio.Look
import Parlio.Pages

// The form of the snippets page: "Quand je dis" with a one-line field, "Nimbo écrit" with a
// box of text, and "Ajouter", dimmed and disabled while the editor cannot add. Return in
// the trigger field adds nothing. Each field's whole box takes the pointer, and shows the
// kit's ring while its field has the keyboard; Tab and Shift+Tab walk the two fields and the
// button (in the text box too, as in the desktop's forms, where Tab moves on rather than
// typing a tab); Space and Return press the button.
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
        LineField {
            id: triggerBox
            objectName: "triggerBox"
            Layout.fillWidth: true
            Layout.preferredHeight: 38
            inputName: "triggerField"
            accessibleName: "Quand je dis"
            placeholder: "mon adresse"
            text: form.editor ? form.editor.trigger : ""
            onTextEdited: form.editor.trigger = text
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
        FieldBox {
            objectName: "textBox"
            Layout.fillWidth: true
            Layout.preferredHeight: 72
            field: textField

            // The box's edges, around the scrolled text, take the click too: the cursor goes
            // to the nearest place in the text.
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.IBeamCursor
                onPressed: mouse => {
                    const inText = mapToItem(textField, mouse.x, mouse.y)
                    textField.forceActiveFocus(Qt.MouseFocusReason)
                    textField.cursorPosition = textField.positionAt(inText.x, inText.y)
                }
            }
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
                contentHeight: textField.height
                boundsBehavior: Flickable.StopAtBounds

                // At least as high as the box's inside, so that a click below a short text
                // (or in the empty box) lands in the editor rather than nowhere.
                TextEdit {
                    id: textField
                    objectName: "textField"
                    width: textScroll.width
                    height: Math.max(implicitHeight, textScroll.height)
                    leftPadding: 5
                    topPadding: 3
                    font.pixelSize: 14
                    color: UI.ink
                    wrapMode: TextEdit.Wrap
                    selectByMouse: true
                    activeFocusOnTab: true
                    // Said outright: named here, a TextEdit would be announced as a filler.
                    Accessible.role: Accessible.EditableText
                    Accessible.name: "Nimbo écrit"
                    text: form.editor ? form.editor.text : ""
                    Keys.onTabPressed: nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
                    Keys.onBacktabPressed: nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)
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
        id: addButton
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
        activeFocusOnTab: true
        Accessible.role: Accessible.Button
        Accessible.name: addLabel.text
        Accessible.onPressAction: form.editor.add()

        // Adding empties the form and disables the button, which loses the keyboard: it goes
        // back to "Quand je dis", where the next snippet starts.
        Keys.onPressed: event => {
            if (Kit.pressesButton(event) && addButton.canAdd) {
                form.editor.add()
                triggerBox.field.forceActiveFocus(Qt.TabFocusReason)
            }
        }

        FocusRing {
            controlRadius: addButton.radius
        }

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
