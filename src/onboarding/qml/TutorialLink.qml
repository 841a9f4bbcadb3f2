import QtQuick
import QtQuick.Controls
import Parlio.Look

// A plain text link of the tutorial's bottom bar ("Retour", "Passer"), with an optional
// leading symbol and tooltip; the whole padded rectangle is clickable. Tab stops on it, with
// the kit's ring, and Space or Return press it (Return the link, not the default button).
Item {
    id: link

    property string label
    property string icon
    property string tip
    property color color: UI.soft

    signal action()

    implicitWidth: row.implicitWidth + 8
    implicitHeight: row.implicitHeight + 16
    activeFocusOnTab: true

    Keys.onShortcutOverride: event => Kit.keepButtonKey(event)
    Keys.onPressed: event => {
        if (Kit.pressesButton(event))
            link.action()
    }

    Accessible.role: Accessible.Button
    Accessible.name: label
    Accessible.description: tip
    Accessible.onPressAction: link.action()

    FocusRing {
        controlRadius: 6
    }

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 5
        Symbol {
            visible: link.icon.length > 0
            anchors.verticalCenter: parent.verticalCenter
            name: link.icon
            size: 12
            color: link.color
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: link.label
            color: link.color
            font.pixelSize: 15
            font.weight: Font.Medium
        }
    }

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: link.tip.length > 0
        cursorShape: Qt.PointingHandCursor
        onClicked: link.action()
    }

    ToolTip.visible: area.containsMouse && link.tip.length > 0
    ToolTip.text: link.tip
    ToolTip.delay: 600
}
