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
        // Grows with the text up to about four lines, then scrolls: a long take must not push
        // the status line and the bottom bar out of the window. The empty box holds the hint
        // whole, on as many lines as it wraps over, inside the same margins as the text; it
        // keeps that height when the first words arrive, so nothing under it jumps.
        readonly property real tallest: 146
        width: parent.width
        height: Math.min(tallest, Math.max(66, hint.contentHeight + 32, field.contentHeight + 32))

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

        Flickable {
            id: scroller
            objectName: "practiceScroller"
            x: 20
            y: 16
            width: parent.width - 40
            height: parent.height - 32
            contentWidth: width
            contentHeight: field.contentHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            interactive: contentHeight > height

            // Keeps the cursor's line in view while typing or moving through the text.
            function show(area) {
                if (area.y < contentY)
                    contentY = area.y
                else if (area.y + area.height > contentY + height)
                    contentY = area.y + area.height - height
            }
            // A dictated text arrives whole: its end is what the user wants to read.
            function showEnd() {
                contentY = Math.max(0, contentHeight - height)
            }

            TextEdit {
                id: field
                objectName: "practiceField"
                width: scroller.width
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
                // A form's field: Tab and Shift+Tab (with Ctrl too, the way out of a text
                // area elsewhere) move to the next and the previous control instead of
                // writing a tab.
                activeFocusOnTab: true
                Keys.onTabPressed: nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
                Keys.onBacktabPressed: nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)

                onTextChanged: {
                    if (text !== practice.host.onboarding.practiceText)
                        practice.host.onboarding.practiceText = text
                    if (!activeFocus)
                        Qt.callLater(scroller.showEnd)
                }
                onCursorRectangleChanged: if (activeFocus) scroller.show(cursorRectangle)
                onActiveFocusChanged: practice.host.practiceFocused = activeFocus
                Component.onCompleted: if (practice.host.practiceFocused) forceActiveFocus()
            }
        }

        Text {
            id: hint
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
