import QtQuick
import QtQuick.Layouts
import Parlio.Look

// "Quitter Parlio" at the sidebar's foot, drawn as a quiet tab row: the way out where the
// desktop shows no tray icon, whose menu offers it everywhere else. A click emits action();
// so do Space and Return when Tab is on it.
Item {
    id: row

    // Follows the pointer; starts false.
    property bool hover: false
    // Drawn as under the pointer: hovered, or holding the keyboard.
    readonly property bool lit: hover || activeFocus

    signal action()

    activeFocusOnTab: true

    Keys.onPressed: event => {
        if (Kit.pressesButton(event))
            row.action()
    }

    objectName: "sidebarQuit"
    implicitHeight: 30
    implicitWidth: content.implicitWidth + 20

    Rectangle {
        anchors.fill: parent
        radius: 7
        color: row.lit ? UI.tint(0.06) : "transparent"
    }

    FocusRing {
        controlRadius: 7
    }

    RowLayout {
        id: content
        anchors.fill: parent
        anchors.leftMargin: 10
        anchors.rightMargin: 10
        spacing: 10

        Item {
            implicitWidth: 18
            implicitHeight: 13
            Symbol {
                anchors.centerIn: parent
                name: "rectangle.portrait.and.arrow.right"
                size: 13
                color: UI.soft
            }
        }

        FractionalSizeText {
            objectName: "rowTitle"
            text: "Quitter Parlio"
            // As the tab rows' titles.
            pixelSize: 13.5
            color: row.lit ? Qt.rgba(UI.ink.r, UI.ink.g, UI.ink.b, 0.9) : UI.soft
            maximumLineCount: 1
        }

        Item {
            Layout.fillWidth: true
        }
    }

    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onEntered: row.hover = true
        onExited: row.hover = false
        onClicked: row.action()
    }

    Accessible.role: Accessible.Button
    Accessible.name: "Quitter Parlio"
    Accessible.onPressAction: row.action()
}
