import QtQuick
import Parlio.Look
import Parlio.Onboarding

// The practice block of step 1: the field the practice dictation writes into (the user
// may type too), with its placeholder and border, and the status line under it.
Column {
    id: practice

    // The tutorial page (for its focus flag, model and tone colours) and its TutorialPage.
    // The page is not typed: a QML type cannot name the view that contains it.
    required property var host
    required property TutorialPage texts

    spacing: 10

    Item {
        id: box
        objectName: "practiceBox"
        width: parent.width
        height: Math.max(66, field.contentHeight + 32)

        Rectangle {
            anchors.fill: parent
            radius: 14
            color: UI.tint(0.06)
        }

        // A click anywhere on the box puts the cursor in the field.
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.IBeamCursor
            onClicked: practice.host.practiceFocused = true
        }

        TextEdit {
            id: field
            objectName: "practiceField"
            x: 20
            y: 16
            width: parent.width - 40
            wrapMode: TextEdit.Wrap
            textFormat: TextEdit.PlainText
            font.pixelSize: 20
            font.weight: Font.Medium
            color: UI.ink
            selectionColor: UI.accent
            selectedTextColor: UI.onAccent
            text: practice.host.onboarding.practiceText
            Accessible.role: Accessible.EditableText
            Accessible.name: practice.texts.fieldLabel

            onTextChanged: {
                if (text !== practice.host.onboarding.practiceText)
                    practice.host.onboarding.practiceText = text
            }
            onActiveFocusChanged: practice.host.practiceFocused = activeFocus
            Component.onCompleted: if (practice.host.practiceFocused) forceActiveFocus()
        }

        Text {
            objectName: "placeholder"
            x: 20
            y: 16
            width: parent.width - 40
            visible: field.text.length === 0
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            text: practice.texts.placeholder
            color: UI.tint(0.28)
            font.pixelSize: 20
            font.weight: Font.Medium
            Accessible.ignored: true
        }

        Rectangle {
            objectName: "practiceBorder"
            anchors.fill: parent
            radius: 14
            color: "transparent"
            border.width: practice.texts.borderWidth
            border.color: practice.host.toneColor(practice.texts.borderTone)
            Behavior on border.width {
                enabled: !Theme.frozen
                NumberAnimation { duration: 200; easing.type: Easing.InOutQuad }
            }
        }

        Connections {
            target: practice.host
            function onPracticeFocusedChanged() {
                if (practice.host.practiceFocused && !field.activeFocus)
                    field.forceActiveFocus()
                else if (!practice.host.practiceFocused && field.activeFocus)
                    field.focus = false
            }
        }
    }

    Text {
        objectName: "practiceStatus"
        anchors.horizontalCenter: parent.horizontalCenter
        width: parent.width
        height: Math.max(20, implicitHeight)
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        text: practice.texts.statusText
        color: practice.host.toneColor(practice.texts.statusTone)
        font.pixelSize: 14
        font.weight: Font.Medium
    }
}
