import QtQuick
import QtQuick.Layouts
import Parlio.Hub.Types
import Parlio.Look

// An update that the update manager found and holds ready: the new version, whether it is
// mandatory, up to three of its key points and the install button. The card is absent
// (invisible, taking no room) while no version waits or no update manager exists. In a window
// too short for the sidebar's whole foot, each key point may be given less than its height
// (`pointRoom`): it then ends in "…" at its last whole line, shows whole in a tooltip under the
// pointer, and the install button leads to the release, where every point shows whole.
//
// `updater` is read through `pendingVersion` (text, empty for none), `pendingMandatory`,
// `popupHighlights` (list of texts) and `showPendingUpdate()`.
Item {
    id: card

    property UpdateStatus updater: null
    // Follows the pointer over the install button; starts false.
    property bool hover: false

    readonly property string version: updater && updater.pendingVersion ? String(updater.pendingVersion) : ""
    readonly property bool mandatory: !!(updater && updater.pendingMandatory)
    readonly property var highlights: updater && updater.popupHighlights ? Array.from(updater.popupHighlights).slice(0, 3) : []
    // The most each key point's text may take; infinite: all it needs.
    property real pointRoom: Infinity
    // For the sidebar's sums: the height of each key point's whole text, and the card's beside them.
    readonly property var pointHeights: visible
        ? Array.from(points.children).filter(row => row.wholeHeight !== undefined).map(row => row.wholeHeight)
        : []
    readonly property real heightBesideText: visible
        ? 22 + header.implicitHeight + body.spacing + installButton.implicitHeight
          + (highlights.length > 0 ? body.spacing + points.spacing * (highlights.length - 1) : 0)
        : 0

    visible: version.length > 0
    implicitWidth: body.implicitWidth + 22
    implicitHeight: visible ? body.implicitHeight + 22 : 0

    Rectangle {
        anchors.fill: parent
        radius: 12
        color: UI.tint(0.05)
        border.color: UI.tint(0.08)
        border.width: 0.5
    }

    ColumnLayout {
        id: body
        x: 11
        y: 11
        width: card.width - 22
        spacing: 10

        RowLayout {
            id: header
            spacing: 9
            NimboView {
                mood: "fier"
                size: 24
                blink: false
            }
            ColumnLayout {
                spacing: 1
                FractionalSizeText {
                    objectName: "updateTitle"
                    Layout.fillWidth: true
                    // The version and the key points come from the release feed.
                    textFormat: Text.PlainText
                    text: "Parlio " + card.version
                    pixelSize: 12.5
                    weight: Font.DemiBold
                    color: UI.ink
                    maximumLineCount: 1
                    elide: Text.ElideRight
                }
                Text {
                    objectName: "updateKind"
                    Layout.fillWidth: true
                    text: card.mandatory ? "Obligatoire pour dicter" : "Nouveautés prêtes"
                    font.pixelSize: 11
                    color: card.mandatory ? UI.yuzu : UI.soft
                    maximumLineCount: 1
                    elide: Text.ElideRight
                }
            }
        }

        ColumnLayout {
            id: points
            visible: card.highlights.length > 0
            spacing: 5
            Repeater {
                model: card.highlights
                RowLayout {
                    required property string modelData
                    readonly property real wholeHeight: pointText.implicitHeight
                    Layout.fillWidth: true
                    spacing: 6
                    Symbol {
                        Layout.alignment: Qt.AlignTop
                        Layout.topMargin: 3
                        name: "checkmark"
                        size: 8
                        color: UI.matcha
                    }
                    Text {
                        id: pointText
                        objectName: "keyPoint"
                        Layout.fillWidth: true
                        Layout.maximumHeight: card.pointRoom
                        textFormat: Text.PlainText
                        text: modelData
                        font.pixelSize: 11
                        color: Qt.rgba(UI.ink.r, UI.ink.g, UI.ink.b, 0.8)
                        wrapMode: Text.Wrap
                        elide: Text.ElideRight

                        HoverHandler {
                            id: pointHover
                        }
                        PlainToolTip {
                            objectName: "keyPointWhole"
                            text: pointText.text
                            visible: pointText.truncated && pointHover.hovered
                            delay: 600
                            // Beside the sidebar, over the page, level with the text: the card stays in sight.
                            x: pointText.width + 29
                            y: 0
                            width: Math.min(implicitWidth, 320)
                        }
                    }
                }
            }
        }

        Rectangle {
            id: installButton
            objectName: "installButton"
            Layout.fillWidth: true
            implicitHeight: 28
            radius: 8
            color: UI.accent
            opacity: card.hover || activeFocus ? 0.85 : 1
            activeFocusOnTab: true

            Keys.onPressed: event => {
                if (Kit.pressesButton(event) && card.updater)
                    card.updater.showPendingUpdate()
            }

            FocusRing {
                controlRadius: installButton.radius
            }

            Accessible.role: Accessible.Button
            Accessible.name: installLabel.text
            Accessible.onPressAction: if (card.updater) card.updater.showPendingUpdate()

            Text {
                id: installLabel
                anchors.centerIn: parent
                text: "Installer · 30 s"
                font.pixelSize: 12
                font.weight: Font.DemiBold
                color: UI.onAccent
            }

            MouseArea {
                anchors.fill: parent
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                onEntered: card.hover = true
                onExited: card.hover = false
                onClicked: if (card.updater) card.updater.showPendingUpdate()
            }
        }
    }
}
