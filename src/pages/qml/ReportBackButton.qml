import QtQuick
import QtQuick.Controls
import Parlio.Look

// "‹ Accueil": back to the home page (the page also maps Escape to it). Tab stops on it;
// Space and Return press it.
Item {
    id: back

    signal clicked()

    objectName: "back"
    activeFocusOnTab: true

    Keys.onPressed: event => {
        if (Kit.pressesButton(event))
            back.clicked()
    }
    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight

    Row {
        id: row
        spacing: 4

        Symbol {
            anchors.verticalCenter: parent.verticalCenter
            name: "chevron.left"
            size: 11
            color: UI.soft
        }
        Text {
            text: "Accueil"
            font.pixelSize: 13
            font.weight: Font.Medium
            color: UI.soft
        }
    }

    FocusRing {
        controlRadius: 4
    }

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: back.clicked()
    }

    ToolTip.text: "Revenir à l'accueil (Échap)"
    ToolTip.visible: area.containsMouse
    ToolTip.delay: 600

    Accessible.role: Accessible.Button
    Accessible.name: "Accueil"
    Accessible.onPressAction: clicked()
}
