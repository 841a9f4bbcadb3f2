import QtQuick
import Parlio.Look

// One moment of a step scene: a picture standing on a 110-high floor, with its caption
// under it, lit (ink) when the scene is at that moment, faint otherwise.
//
//     Beat { caption: "Parle"; on: true; LivelyNimbo { … } }
Item {
    id: beat

    property string caption
    property bool on: false
    // The picture (the first child).
    default property Item content

    implicitWidth: Math.max(content ? content.implicitWidth : 0, captionText.implicitWidth)
    implicitHeight: 110 + 12 + captionText.implicitHeight

    onContentChanged: {
        if (!content)
            return
        content.parent = floor
        content.anchors.bottom = floor.bottom
        content.anchors.horizontalCenter = floor.horizontalCenter
    }

    Item {
        id: floor
        width: beat.width
        height: 110
    }

    Text {
        id: captionText
        objectName: "caption"
        anchors.horizontalCenter: parent.horizontalCenter
        y: 110 + 12
        text: beat.caption
        textFormat: Text.PlainText
        color: beat.on ? UI.ink : UI.faint
        font.pixelSize: 14
        font.weight: Font.DemiBold
        maximumLineCount: 1
    }
}
