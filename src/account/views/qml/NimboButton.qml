import QtQuick
import QtQuick.Layouts
import Parlio.Look

// The application's button: a rounded rectangle with a title and an optional symbol, in the
// accent (primary) or neutral style, small or large. A large button takes the full width a
// layout offers; a small one the width of its content. A disabled button is drawn in the
// neutral dimmed colours whatever its style and ignores clicks.
Item {
    id: button

    property string title
    property string icon
    property bool primary: false
    property bool disabled: false
    property bool large: false
    // Whether Tab stops on the button (while it is enabled); Space and Return then press it,
    // ahead of the window's shortcuts.
    property bool tabStop: false

    signal action()

    readonly property color contentColor: disabled ? UI.tint(0.45)
                                                   : primary ? UI.onAccent : UI.ink

    implicitWidth: content.implicitWidth + 2 * (large ? 18 : 12)
    implicitHeight: large ? 38 : 28
    Layout.fillWidth: large
    activeFocusOnTab: tabStop && !disabled

    Keys.onShortcutOverride: event => Kit.keepButtonKey(event)
    Keys.onPressed: event => {
        if (Kit.pressesButton(event) && !button.disabled)
            button.action()
    }

    Accessible.role: Accessible.Button
    Accessible.name: title
    Accessible.onPressAction: if (!button.disabled) button.action()

    Rectangle {
        anchors.fill: parent
        radius: button.large ? 10 : 8
        color: button.disabled ? UI.tint(0.08) : button.primary ? UI.accent : UI.tint(0.12)
    }

    // The keyboard's place, drawn just outside the button.
    FocusRing {
        controlRadius: button.large ? 10 : 8
    }

    Row {
        id: content
        anchors.centerIn: parent
        spacing: 6

        Symbol {
            visible: button.icon.length > 0
            anchors.verticalCenter: parent.verticalCenter
            name: button.icon
            size: button.large ? 13 : 11
            color: button.contentColor
        }

        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: button.title
            color: button.contentColor
            font.pixelSize: button.large ? 14 : 12
            font.weight: Font.DemiBold
            elide: Text.ElideNone
            maximumLineCount: 1
        }
    }

    MouseArea {
        anchors.fill: parent
        enabled: !button.disabled
        cursorShape: Qt.PointingHandCursor
        onClicked: button.action()
    }
}
