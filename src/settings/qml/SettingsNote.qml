import QtQuick
import QtQuick.Layouts
import Parlio.Look

// A warning under a settings row: a yellow triangle, the message, and a button that opens
// the place where the user can fix it. No top margin, so it reads as part of the row above.
// Tab stops on the button; Space and Return press it.
RowLayout {
    id: note

    property string text
    // What the button opens, said in its words.
    property string buttonText

    signal open()

    spacing: 10

    Symbol {
        Layout.leftMargin: 20
        Layout.bottomMargin: 12
        Layout.alignment: Qt.AlignVCenter
        name: "exclamationmark.triangle.fill"
        size: 13
        color: UI.yuzu
    }

    Text {
        objectName: "noteText"
        Layout.fillWidth: true
        Layout.bottomMargin: 12
        text: note.text
        color: UI.soft
        font.pixelSize: 12
        wrapMode: Text.Wrap
    }

    Rectangle {
        objectName: "noteButton"
        Layout.rightMargin: 20
        Layout.bottomMargin: 12
        Layout.alignment: Qt.AlignVCenter
        implicitWidth: openLabel.implicitWidth + 24
        implicitHeight: 28
        radius: 8
        color: UI.tint(0.12)
        activeFocusOnTab: true

        Keys.onPressed: event => {
            if (Kit.pressesButton(event))
                note.open()
        }

        FocusRing {
            controlRadius: 8
        }

        Text {
            id: openLabel
            anchors.centerIn: parent
            text: note.buttonText
            color: UI.ink
            font.pixelSize: 12
            font.weight: Font.DemiBold
        }

        MouseArea {
            anchors.fill: parent
            onClicked: note.open()
        }

        Accessible.role: Accessible.Button
        Accessible.name: openLabel.text
        Accessible.onPressAction: note.open()
    }
}
