import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Parlio.Look
import Parlio.Settings

// The about section: who we are, how to report a problem, and the product's pages. Three
// blocks 14 points apart, with no card around the whole.
ColumnLayout {
    id: section

    required property SettingsPageState page

    spacing: 14

    // Identity: the mascot, the wordmark, the version and the tagline.
    RowLayout {
        Layout.fillWidth: true
        spacing: 18
        NimboView {
            mood: "content"
            size: 96
            blink: false
        }
        ColumnLayout {
            spacing: 4
            Text {
                objectName: "wordmark"
                textFormat: Text.StyledText
                text: "<font color='" + UI.ink + "'>Par</font><font color='" + UI.accentText + "'>lio</font>"
                font.pixelSize: 28
                font.weight: Font.DemiBold
            }
            Text {
                objectName: "versionLine"
                text: AboutSection.versionLine
                color: UI.soft
                font.pixelSize: 13
                font.weight: Font.Medium
            }
            Text {
                text: "Ta voix, écrite au propre"
                color: UI.faint
                font.pixelSize: 12
            }
        }
        Item { Layout.fillWidth: true }
    }

    // The problem report.
    Card {
        Layout.fillWidth: true
        padding: 16

        ColumnLayout {
            spacing: 10
            Text {
                text: "Un souci, une idée ?"
                color: UI.ink
                font.pixelSize: 14
                font.weight: Font.DemiBold
            }
            Text {
                Layout.fillWidth: true
                text: "Le mail s'ouvre avec ta version, ton système et ton modèle d'ordinateur déjà écrits. Ajoute juste ce qui s'est passé."
                color: UI.soft
                font.pixelSize: 12
                wrapMode: Text.Wrap
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 10
                AboutButton {
                    objectName: "reportButton"
                    symbol: "envelope.fill"
                    title: "Signaler un problème"
                    textColor: UI.onAccent
                    fill: UI.accent
                    sidePadding: 16
                    onClicked: AboutSection.reportProblem()
                }
                AboutButton {
                    objectName: "copyButton"
                    symbol: section.page.copied ? "checkmark" : "doc.on.clipboard"
                    title: section.page.copied ? "Copié" : "Copier les infos"
                    textColor: UI.ink
                    fill: UI.tint(0.1)
                    sidePadding: 14
                    onClicked: AboutSection.copyDiagnostics(section.page)
                }
                Item { Layout.fillWidth: true }
                TextEdit {
                    objectName: "supportAddress"
                    text: AboutSection.supportAddress
                    readOnly: true
                    selectByMouse: true
                    color: UI.faint
                    font.pixelSize: 11
                }
            }
        }
    }

    // The product's pages, then the small print.
    RowLayout {
        Layout.fillWidth: true
        spacing: 16
        Repeater {
            model: AboutSection.links
            Text {
                required property var modelData
                objectName: "link-" + modelData.title
                text: modelData.title
                color: UI.accentText
                font.pixelSize: 12
                font.weight: Font.Medium
                font.underline: true
                // Tab stops on each link; Space and Return follow it.
                activeFocusOnTab: true
                Keys.onPressed: event => {
                    if (Kit.pressesButton(event))
                        AboutSection.open(modelData.url)
                }
                ToolTip.visible: linkMouse.containsMouse
                ToolTip.text: String(modelData.url)
                ToolTip.delay: 600
                MouseArea {
                    id: linkMouse
                    anchors.fill: parent
                    hoverEnabled: true
                    cursorShape: Qt.PointingHandCursor
                    onClicked: AboutSection.open(modelData.url)
                }
                Accessible.role: Accessible.Link
                Accessible.name: modelData.title
                FocusRing { controlRadius: 4 }
            }
        }
        Item { Layout.fillWidth: true }
        Text {
            text: "Fait avec soin en France"
            color: UI.faint
            font.pixelSize: 11
        }
    }
}
