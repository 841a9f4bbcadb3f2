import QtQuick
import Parlio.Look

// One access of the permission card: its symbol, title and detail, and whether it is
// given ("Autorisé") or still to give ("À autoriser", in accent when it is the next one
// the primary button asks for).
Item {
    id: row

    property string icon
    property string title
    property string detail
    property bool ok: false
    property bool next: false

    implicitHeight: 56

    Accessible.role: Accessible.StaticText
    Accessible.name: title + ", " + detail + ", " + (ok ? "Autorisé" : "À autoriser")

    Item {
        id: iconFrame
        x: 14
        width: 24
        height: parent.height
        Symbol {
            anchors.centerIn: parent
            name: row.icon
            size: 15
            color: row.next ? UI.accentText : UI.soft
        }
    }

    Column {
        anchors.left: iconFrame.right
        anchors.leftMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2
        Text {
            text: row.title
            textFormat: Text.PlainText
            color: UI.ink
            font.pixelSize: 15
            font.weight: Font.DemiBold
        }
        Text {
            text: row.detail
            textFormat: Text.PlainText
            color: UI.faint
            font.pixelSize: 12
        }
    }

    Row {
        objectName: "granted"
        visible: row.ok
        anchors.right: parent.right
        anchors.rightMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        spacing: 5
        Symbol {
            anchors.verticalCenter: parent.verticalCenter
            name: "checkmark.circle.fill"
            size: 13
            color: UI.matcha
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: "Autorisé"
            color: UI.matcha
            font.pixelSize: 13
            font.weight: Font.DemiBold
        }
    }

    Text {
        objectName: "toGrant"
        visible: !row.ok
        anchors.right: parent.right
        anchors.rightMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        text: "À autoriser"
        color: row.next ? UI.accentText : UI.faint
        font.pixelSize: 13
        font.weight: Font.Medium
    }
}
