import QtQuick
import QtQuick.Layouts
import Parlio.Look

// A row of the account pane: a symbol, a title over a wrapping subtitle, and a button.
RowLayout {
    id: row

    property string icon
    property string title
    property string subtitle
    default property alias trailing: end.data

    spacing: 14

    Item {
        Layout.leftMargin: 20
        Layout.topMargin: 14
        Layout.bottomMargin: 14
        implicitWidth: 22
        implicitHeight: glyph.height

        Symbol {
            id: glyph
            anchors.centerIn: parent
            name: row.icon
            size: 14
            color: UI.soft
        }
    }

    ColumnLayout {
        Layout.fillWidth: true
        Layout.topMargin: 14
        Layout.bottomMargin: 14
        spacing: 2

        Text {
            Layout.fillWidth: true
            text: row.title
            // The account's name and address are the user's own: shown as written.
            textFormat: Text.PlainText
            color: UI.ink
            font.pixelSize: 13
            font.weight: Font.DemiBold
        }
        Text {
            Layout.fillWidth: true
            text: row.subtitle
            textFormat: Text.PlainText
            color: UI.soft
            font.pixelSize: 12
            wrapMode: Text.Wrap
        }
    }

    Item {
        id: end
        Layout.rightMargin: 20
        implicitWidth: childrenRect.width
        implicitHeight: childrenRect.height
    }
}
