import QtQuick
import Parlio.Look

// A button of the about section: a symbol and a title in 13-point semibold, 34 high, on a
// rounded fill. Tab stops on it; Space and Return press it.
Rectangle {
    id: button

    property string symbol
    property string title
    property color textColor
    property color fill
    property real sidePadding: 14

    signal clicked()

    implicitWidth: content.implicitWidth + 2 * sidePadding
    implicitHeight: 34
    radius: 9
    color: fill
    activeFocusOnTab: true

    Keys.onPressed: event => {
        if (Kit.pressesButton(event))
            button.clicked()
    }

    FocusRing {
        controlRadius: button.radius
    }

    Row {
        id: content
        anchors.centerIn: parent
        spacing: 6
        Symbol {
            anchors.verticalCenter: parent.verticalCenter
            name: button.symbol
            size: 13
            color: button.textColor
        }
        Text {
            objectName: "title"
            anchors.verticalCenter: parent.verticalCenter
            text: button.title
            color: button.textColor
            font.pixelSize: 13
            font.weight: Font.DemiBold
        }
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: button.clicked()
    }
    Accessible.role: Accessible.Button
    Accessible.name: title
    Accessible.onPressAction: clicked()
}
