import QtQuick
import Parlio.Look

// One pill of the settings window's section bar: the section's symbol over its title,
// on a soft tint while selected. A click emits chosen(); the page decides what follows. Tab
// stops on every pill; Space and Return choose it as a click does.
Item {
    id: pill

    property string symbol
    property string title
    property bool selected: false

    signal chosen()

    width: 92
    implicitHeight: content.implicitHeight + 16
    activeFocusOnTab: true

    Keys.onPressed: event => {
        if (Kit.pressesButton(event))
            pill.chosen()
    }

    Rectangle {
        anchors.fill: parent
        radius: 8
        color: pill.selected ? UI.tint(0.08) : UI.tint(0)
    }

    FocusRing {
        controlRadius: 8
    }

    Column {
        id: content
        y: 8
        width: parent.width
        spacing: 5

        Item {
            width: parent.width
            height: 24

            Symbol {
                anchors.centerIn: parent
                name: pill.symbol
                size: 18
                color: pill.selected ? UI.accentText : UI.soft
            }
        }

        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: pill.title
            color: pill.selected ? UI.ink : UI.soft
            font.pixelSize: 11
            font.weight: pill.selected ? Font.DemiBold : Font.Medium
        }
    }

    MouseArea {
        anchors.fill: parent
        onClicked: pill.chosen()
    }

    Accessible.role: Accessible.PageTab
    Accessible.name: title
    Accessible.selectable: true
    Accessible.selected: selected
    Accessible.onPressAction: chosen()
}
