import QtQuick
import QtQuick.Controls

// A tooltip for words that come from outside Parlio (a device's name, an application's, a
// word the user added): drawn exactly as they are, never read as markup, so a name holding
// "<b>" or "<img …>" shows those characters rather than changing how the tooltip looks or
// what it loads. The attached ToolTip would guess the format from the text.
ToolTip {
    id: tip
    contentItem: Text {
        objectName: "plainToolTipText"
        text: tip.text
        textFormat: Text.PlainText
        font: tip.font
        wrapMode: Text.Wrap
        color: tip.palette.toolTipText
    }
}
