import QtQuick
import QtQuick.Layouts
import Parlio.Look
import Parlio.Meeting

// The offer to take notes of a call: "Prendre des notes de cet appel ?" with the call
// application's mark, "Appel détecté" turning into "Oui" while the pointer is over the card,
// and the close icon that refuses for the rest of the call. A 360 × 36 bar in a 10-point
// transparent margin.
Item {
    id: card

    property QtObject controller: null
    property MeetingPanelUI ui: null
    // The call's application: the controller's offer unless given.
    property string appName: controller ? controller.promptAppName : ""
    property string appPath: controller ? controller.promptAppPath : ""
    property string glassRender: "live"
    // Starts as the renderer asks (closed in the application); follows the pointer.
    property bool hover: MeetingPanelText.previewHover
    // Whether the card has been open once: "Oui" is made then, and kept.
    property bool openedOnce: hover
    onHoverChanged: if (hover) openedOnce = true

    readonly property color cream: Qt.rgba(245 / 255, 245 / 255, 247 / 255, 1)
    readonly property color soft: Qt.rgba(152 / 255, 152 / 255, 157 / 255, 1)
    readonly property bool animated: !Theme.frozen && !Motion.reduced
    readonly property bool drawsMark: MeetingPanelText.drawsDiscordMark(appName)
    // Looked up only where it shows: finding an application's icon reads desktop entries.
    readonly property string iconPath: drawsMark ? "" : MeetingPanelText.iconPath(appName, appPath)

    function accept() {
        if (controller)
            controller.start("", "")
    }
    function refuse() {
        if (controller)
            controller.dismiss()
    }

    implicitWidth: 380
    implicitHeight: 56

    // A card shown again is a new offer: it starts closed again.
    onVisibleChanged: if (!visible) hover = MeetingPanelText.previewHover

    BarGlass {
        id: glass
        objectName: "offerGlass"
        x: 10
        y: 10
        width: 360
        height: 36
        radius: 10
        mode: card.glassRender

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 11
            anchors.rightMargin: 6
            spacing: 8

            Item {
                objectName: "appMark"
                implicitWidth: 17
                implicitHeight: 17

                DiscordLogo {
                    objectName: "discordMark"
                    visible: card.drawsMark
                    anchors.fill: parent
                }
                Item {
                    visible: !card.drawsMark
                    anchors.fill: parent
                    clip: true

                    // Whatever fails (no path, no desktop entry, no readable icon), the
                    // placeholder shows: the slot is never blank.
                    Rectangle {
                        objectName: "iconPlaceholder"
                        visible: !appIcon.hasImage
                        anchors.fill: parent
                        radius: width / 2
                        color: Qt.rgba(142 / 255, 142 / 255, 147 / 255, 0.16)
                        NimboView {
                            anchors.centerIn: parent
                            mood: "content"
                            size: 18
                            blink: false
                        }
                    }
                    AppIconImage {
                        id: appIcon
                        objectName: "appIcon"
                        visible: hasImage
                        anchors.fill: parent
                        generic: false
                        path: card.iconPath
                    }
                }
            }
            Text {
                objectName: "offerQuestion"
                Layout.minimumWidth: implicitWidth
                text: "Prendre des notes de cet appel ?"
                // 12.5 points, brought down to 12: Inter is wider than the font the bar was
                // measured for, and at 12.5 the row would not fit the 360-point bar.
                font.pixelSize: 12
                font.weight: Font.Medium
                color: card.cream
            }
            Item {
                Layout.fillWidth: true
                Layout.minimumWidth: 6
            }
            Item {
                implicitWidth: Math.max(detected.implicitWidth, yes.implicitWidth)
                implicitHeight: Math.max(detected.implicitHeight, yes.implicitHeight)

                Row {
                    id: detected
                    objectName: "callDetected"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 5
                    opacity: card.hover ? 0 : 1
                    Behavior on opacity {
                        enabled: card.animated
                        NumberAnimation { duration: 140; easing.type: Easing.OutQuad }
                    }
                    Rectangle {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 5
                        height: 5
                        radius: 2.5
                        color: Qt.rgba(48 / 255, 209 / 255, 88 / 255, 1)
                    }
                    Text {
                        text: "Appel détecté"
                        font.pixelSize: 11
                        color: card.soft
                    }
                }
                MeetingCardButton {
                    id: yes
                    objectName: "yesButton"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    label: "Oui"
                    drag: cardDrag
                    captionMade: card.openedOnce
                    takesPresses: card.hover
                    opacity: card.hover ? 1 : 0
                    Behavior on opacity {
                        enabled: card.animated
                        NumberAnimation { duration: 140; easing.type: Easing.OutQuad }
                    }
                    onAction: card.accept()
                }
            }
            MeetingCloseButton {
                objectName: "closeButton"
                help: "Fermer : ne plus proposer pendant cet appel"
                drag: cardDrag
                color: card.soft
                onAction: card.refuse()
            }
        }

        HoverHandler {
            onHoveredChanged: card.hover = hovered
        }
        CardDrag {
            id: cardDrag
            ui: card.ui
        }
        TapHandler {
            acceptedButtons: Qt.RightButton
            onTapped: eventPoint => menu.popup(glass.mapToGlobal(eventPoint.position.x, eventPoint.position.y))
        }
    }

    PanelMenu {
        id: menu
        objectName: "offerMenu"
        items: ["Prendre des notes", "Fermer"]
        onTriggered: index => index === 0 ? card.accept() : card.refuse()
    }
}
