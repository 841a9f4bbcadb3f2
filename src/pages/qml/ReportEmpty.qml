import QtQuick
import QtQuick.Layouts
import Parlio.Look

// A period without any dictation: a title and what to do about it.
ColumnLayout {
    property string title
    property string hint

    spacing: 8

    Text {
        objectName: "emptyTitle"
        Layout.fillWidth: true
        text: parent.title
        font.pixelSize: 26
        font.weight: Font.DemiBold
        color: UI.ink
        wrapMode: Text.WordWrap
    }
    Text {
        objectName: "emptyHint"
        Layout.fillWidth: true
        text: parent.hint
        font.pixelSize: 14
        color: UI.soft
        wrapMode: Text.WordWrap
    }
}
