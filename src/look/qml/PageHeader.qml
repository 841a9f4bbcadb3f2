import QtQuick
import QtQuick.Layouts
import Parlio.Look

// The header row of a page: its title over its subtitle, then, at the trailing end, the
// page's own buttons or pickers when it has any. The page gives the texts (a hub page, its
// tab's).
//
//     PageHeader { title: "Réunions"; subtitle: "Notes d'appels"; trailing: PillPicker { … } }
RowLayout {
    id: header

    property string title
    property string subtitle
    // Optional view shown at the trailing end.
    property Item trailing: null

    spacing: 8

    onTrailingChanged: {
        if (!trailing)
            return
        trailing.parent = slot
        trailing.anchors.centerIn = slot
    }

    Column {
        Layout.alignment: Qt.AlignVCenter
        spacing: 2

        Text {
            objectName: "title"
            // The page's own words, shown as written.
            textFormat: Text.PlainText
            text: header.title
            font.pixelSize: 26
            font.weight: Font.DemiBold
            color: UI.ink
        }
        Text {
            objectName: "subtitle"
            textFormat: Text.PlainText
            text: header.subtitle
            font.pixelSize: 12
            color: UI.soft
        }
    }

    Item {
        objectName: "spacer"
        Layout.fillWidth: true
    }

    // Holds the trailing view; left out of the row when there is none.
    Item {
        id: slot
        objectName: "trailingSlot"
        Layout.alignment: Qt.AlignVCenter
        visible: header.trailing !== null
        implicitWidth: header.trailing ? header.trailing.implicitWidth : 0
        implicitHeight: header.trailing ? header.trailing.implicitHeight : 0
    }
}
