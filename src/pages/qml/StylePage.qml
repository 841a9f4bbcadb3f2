import QtQuick
import QtQuick.Layouts
import Parlio.Look
import Parlio.Pages

// The style page: for messages, e-mails and everything else, the tone in which dictations
// are cleaned up, with the spoken sentence and how it comes out in the chosen tone. The
// tones are read once when the page is made and stored at each pick (StyleChoices).
Item {
    id: page

    // The page's state, for tests and previews.
    readonly property StyleChoices choices: styleChoices

    implicitHeight: column.implicitHeight

    StyleChoices {
        id: styleChoices
    }

    Column {
        id: column
        width: page.width
        spacing: 26

        ToolHeader {
            width: column.width
            title: "Style"
            lead: "Nimbo adapte le ton à l'app où tu écris. Le sens reste le tien."
        }

        Column {
            width: column.width
            spacing: 8

            Text {
                text: "Tu dis"
                font.pixelSize: 13
                font.weight: Font.DemiBold
                color: UI.soft
            }
            Text {
                objectName: "spoken"
                width: parent.width
                text: styleChoices.spoken
                font.pixelSize: 20
                font.weight: Font.DemiBold
                color: UI.ink
                wrapMode: Text.WordWrap
            }
        }

        ToolSection {
            width: column.width
            title: "Nimbo écrit"

            Repeater {
                model: styleChoices.rows

                StyleRow {
                    required property var modelData
                    width: column.width
                    objectName: "style_" + modelData.kind
                    title: modelData.title
                    description: modelData.description
                    tone: modelData.tone
                    sample: modelData.sample
                    options: styleChoices.toneOptions
                    onPick: tone => styleChoices.pick(modelData.kind, tone)
                }
            }
        }
    }
}
