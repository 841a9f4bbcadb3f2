import QtQuick
import QtQuick.Controls
import Parlio.Look

// An underlined text button of the gate: opens `url` in the browser, or, without a url,
// just reports `action`.
Text {
    id: link

    property url url
    property bool underlined: true
    property bool disabled: false
    property color tone: UI.accentText

    signal action()

    color: tone
    opacity: disabled ? 0.45 : 1
    font.pixelSize: 12
    font.weight: Font.Medium
    font.underline: underlined
    // Tab stops on the link; Space and Return follow it.
    activeFocusOnTab: !disabled

    Keys.onPressed: event => {
        if (Kit.pressesButton(event) && !link.disabled)
            link.action()
    }

    Accessible.role: Accessible.Link
    Accessible.name: text
    Accessible.onPressAction: if (!link.disabled) link.action()

    ToolTip.visible: link.url.toString().length > 0 && mouse.containsMouse
    ToolTip.text: link.url.toString()
    ToolTip.delay: 600

    FocusRing {
        controlRadius: 1
    }

    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        enabled: !link.disabled
        cursorShape: Qt.PointingHandCursor
        onClicked: link.action()
    }
}
