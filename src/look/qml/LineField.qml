import QtQuick
import Parlio.Look

// A one-line text field in its FieldBox: an optional symbol at the leading end, the field with
// its placeholder, `inset` of inner space at each end. The whole box takes the pointer: a
// click in its margins or on the symbol goes to the field, the cursor at the nearest place in
// the text, as a click on the text itself does. Tab stops in the field.
//
//     LineField { inputName: "wordInput"; placeholder: "Un mot"; onAccepted: model.add() }
FieldBox {
    id: line

    property alias text: input.text
    property string placeholder
    // A system symbol name drawn before the text ("magnifyingglass"), or none.
    property string symbol
    property real symbolSize: 12
    property int pixelSize: 14
    property real inset: 12
    // The field's object name and accessible name.
    property string inputName
    property string accessibleName
    // The height of the line itself, for a box drawn no higher than its text.
    readonly property real lineHeight: input.implicitHeight

    // As TextInput's: a change typed by the user, and Return.
    signal textEdited()
    signal accepted()

    field: input
    implicitHeight: 38

    // Under the field and the symbol: the margins, and the symbol, which takes no click.
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.IBeamCursor
        onPressed: mouse => {
            const inText = mapToItem(input, mouse.x, mouse.y)
            input.forceActiveFocus(Qt.MouseFocusReason)
            input.cursorPosition = input.positionAt(inText.x, inText.y)
        }
    }

    Symbol {
        id: leading
        x: line.inset
        anchors.verticalCenter: parent.verticalCenter
        visible: line.symbol.length > 0
        name: line.symbol
        size: line.symbolSize
        color: UI.faint
    }

    TextInput {
        id: input
        objectName: line.inputName
        anchors.fill: parent
        anchors.leftMargin: line.inset + (leading.visible ? leading.width + 8 : 0)
        anchors.rightMargin: line.inset
        verticalAlignment: TextInput.AlignVCenter
        font.pixelSize: line.pixelSize
        color: UI.ink
        clip: true
        selectByMouse: true
        activeFocusOnTab: true
        Accessible.name: line.accessibleName
        onTextEdited: line.textEdited()
        onAccepted: line.accepted()
    }
    Text {
        anchors.fill: input
        verticalAlignment: Text.AlignVCenter
        visible: input.text.length === 0
        text: line.placeholder
        font.pixelSize: line.pixelSize
        color: UI.faint
    }
}
