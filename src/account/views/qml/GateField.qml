import QtQuick
import QtQuick.Layouts
import Parlio.Look

// A labelled input of the gate: the label above a bezel-less one-line input on a softly
// filled rounded rectangle. `text` follows the model; every edit is reported through
// `edited` and the field then shows whatever the model keeps.
ColumnLayout {
    id: field

    property string label
    property string text
    property string placeholder
    property bool masked: false
    property int pixelSize: 14
    property int weight: Font.Normal
    property string family
    property alias input: input

    signal edited(string text)
    signal accepted()

    spacing: 6
    Layout.fillWidth: true

    Text {
        text: field.label
        color: UI.soft
        font.pixelSize: 12
        font.weight: Font.DemiBold
    }

    Rectangle {
        Layout.fillWidth: true
        implicitHeight: 38
        radius: 9
        color: UI.tint(0.06)
        border.width: 1
        border.color: UI.cardStroke

        TextInput {
            id: input
            anchors.fill: parent
            anchors.leftMargin: 12
            anchors.rightMargin: 12
            verticalAlignment: TextInput.AlignVCenter
            clip: true
            text: field.text
            color: UI.ink
            selectionColor: UI.accent
            selectedTextColor: UI.onAccent
            font.pixelSize: field.pixelSize
            font.weight: field.weight
            font.family: field.family.length > 0 ? field.family : Qt.application.font.family
            echoMode: field.masked ? TextInput.Password : TextInput.Normal
            selectByMouse: true
            // Tab and Shift+Tab walk the form's fields and buttons, as on every form.
            activeFocusOnTab: true
            Accessible.name: field.label

            onTextEdited: {
                field.edited(text)
                if (text !== field.text)
                    text = field.text
            }
            onAccepted: field.accepted()

            Text {
                anchors.fill: parent
                verticalAlignment: Text.AlignVCenter
                visible: input.text.length === 0 && field.placeholder.length > 0
                text: field.placeholder
                color: UI.faint
                font: input.font
            }
        }
    }

    // The model may rewrite the text (the code keeps its digits only, the password is
    // cleared after a sign-in); the input follows it.
    onTextChanged: if (input.text !== text) input.text = text
}
