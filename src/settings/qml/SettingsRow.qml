import QtQuick
import Parlio.Look

// One row of a settings card: the title over its explanation at the leading end, the
// control (the row's children) at the trailing end, centred on the whole text block. The
// explanation wraps and is never cut: the row is as high as its wrapped text at the width it
// is given (a layout would size it for one line and let a second one spill out of the
// card). It turns green only when `good` is true. The row draws no background: the
// section's card does.
Item {
    id: row

    property string title
    property string detail
    property bool good: false
    default property alias trailing: end.data

    implicitWidth: 20 + Math.max(title.implicitWidth, detail.implicitWidth) + 14 + end.width + 20
    implicitHeight: Math.max(texts.height, end.height) + 28

    Column {
        id: texts
        x: 20
        anchors.verticalCenter: parent.verticalCenter
        width: Math.max(0, row.width - 20 - 14 - end.width - 20)
        spacing: 2

        FractionalSizeText {
            id: title
            objectName: "rowTitle"
            width: parent.width
            // Titles and explanations may carry outside text (a version from the release
            // feed, a microphone's name): shown as written.
            textFormat: Text.PlainText
            text: row.title
            color: UI.ink
            pixelSize: 13.5
            weight: Font.Medium
            wrapMode: Text.Wrap
        }
        Text {
            id: detail
            objectName: "rowDetail"
            width: parent.width
            visible: text.length > 0
            textFormat: Text.PlainText
            text: row.detail
            color: row.good ? UI.matcha : UI.soft
            font.pixelSize: 12
            wrapMode: Text.Wrap
        }
    }

    Item {
        id: end
        anchors.right: parent.right
        anchors.rightMargin: 20
        anchors.verticalCenter: parent.verticalCenter
        width: childrenRect.width
        height: childrenRect.height
    }
}
