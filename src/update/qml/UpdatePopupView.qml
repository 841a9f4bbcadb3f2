import QtQuick
import QtQuick.Layouts
import Parlio.Look

// The card that announces a major update, in the night appearance whatever the theme: the
// normal card can be put off ("Plus tard"); the mandatory one lists the version's key
// points and only installs. The transparent margin of 10 points around the card leaves
// room for its shadow; the root is as large as card and margin together.
Item {
    id: popup

    property string version
    property list<string> highlights: []
    property bool mandatory: false

    signal install()
    signal later()

    Appearance.forced: "night"

    implicitWidth: (mandatory ? mandatoryCard.implicitWidth : normalCard.implicitWidth) + 20
    implicitHeight: (mandatory ? mandatoryCard.implicitHeight : normalCard.implicitHeight) + 20
    width: implicitWidth
    height: implicitHeight

    readonly property color lightText: Qt.rgba(245 / 255, 245 / 255, 247 / 255, 1)
    readonly property color greyText: Qt.rgba(152 / 255, 152 / 255, 157 / 255, 1)
    readonly property color tickGreen: Qt.rgba(48 / 255, 209 / 255, 88 / 255, 1)
    readonly property color darkButtonText: Qt.rgba(29 / 255, 29 / 255, 31 / 255, 1)

    // The normal card, 360 points wide.
    Rectangle {
        id: normalCard
        visible: !popup.mandatory
        x: 10
        y: 10
        width: 360
        implicitWidth: 360
        implicitHeight: normalColumn.implicitHeight + 28
        height: implicitHeight
        radius: 16
        color: UI.sidebar
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.12)

        ColumnLayout {
            id: normalColumn
            x: 16
            y: 14
            width: parent.width - 32
            spacing: 12

            RowLayout {
                spacing: 12
                Layout.fillWidth: true
                NimboView {
                    Layout.alignment: Qt.AlignTop
                    mood: "fier"
                    size: 40
                    blink: false
                }
                ColumnLayout {
                    Layout.alignment: Qt.AlignTop
                    Layout.fillWidth: true
                    spacing: 3
                    Text {
                        text: "Nouvelle version de Parlio"
                        font.pixelSize: 14
                        font.weight: Font.DemiBold
                        color: "white"
                    }
                    Text {
                        objectName: "normalMessage"
                        Layout.fillWidth: true
                        // The version comes from the release feed: shown as written.
                        textFormat: Text.PlainText
                        text: "La version " + popup.version + " est prête. Pense à mettre ton app à jour."
                        font.pixelSize: 12
                        color: UI.soft
                        wrapMode: Text.WordWrap
                    }
                }
            }

            Rectangle {
                Layout.fillWidth: true
                implicitHeight: 1
                color: Qt.rgba(1, 1, 1, 0.07)
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                Item { Layout.fillWidth: true }
                PopupButton {
                    objectName: "laterButton"
                    label: "Plus tard"
                    weight: Font.Medium
                    textColor: UI.soft
                    fill: Qt.rgba(1, 1, 1, 0.07)
                    sidePadding: 12
                    tooltip: "Te le rappeler dans 4 heures, ou au prochain lancement"
                    onClicked: popup.later()
                }
                PopupButton {
                    objectName: "installButton"
                    label: "Installer"
                    weight: Font.DemiBold
                    textColor: UI.onAccent
                    fill: UI.accent
                    sidePadding: 16
                    onClicked: popup.install()
                }
            }
        }
    }

    // The mandatory card, 320 points wide, on the dark glass of the floating bars.
    BarGlass {
        id: mandatoryCard
        visible: popup.mandatory
        x: 10
        y: 10
        width: 320
        implicitWidth: 320
        implicitHeight: mandatoryColumn.implicitHeight + 28
        height: implicitHeight
        radius: 14

        ColumnLayout {
            id: mandatoryColumn
            x: 14
            y: 14
            width: parent.width - 28
            spacing: 12

            RowLayout {
                spacing: 10
                NimboView {
                    mood: "fier"
                    size: 28
                    blink: false
                }
                ColumnLayout {
                    spacing: 1
                    FractionalSizeText {
                        objectName: "mandatoryTitle"
                        textFormat: Text.PlainText
                        text: "Parlio " + popup.version
                        pixelSize: 13.5
                        weight: Font.DemiBold
                        color: popup.lightText
                    }
                    FractionalSizeText {
                        objectName: "mandatoryNote"
                        text: "Mise à jour obligatoire pour continuer à dicter"
                        pixelSize: 11.5
                        color: popup.greyText
                    }
                }
            }

            // The key points. Each row is as high as its text wrapped at the row's width
            // (a layout would size a wrapped text for one line and let the next row cover
            // its second); the tick sits on the first line.
            Column {
                objectName: "keyPoints"
                Layout.fillWidth: true
                visible: pointRepeater.count > 0
                spacing: 6
                Repeater {
                    id: pointRepeater
                    model: popup.highlights.slice(0, 3)
                    Item {
                        required property string modelData
                        objectName: "keyPoint"
                        width: parent.width
                        height: pointText.height
                        implicitHeight: pointText.height
                        Symbol {
                            y: 3
                            name: "checkmark"
                            size: 9
                            color: popup.tickGreen
                        }
                        Text {
                            id: pointText
                            objectName: "keyPointText"
                            x: 9 + 7
                            width: parent.width - x
                            // A key point of the release notes, already made plain: any
                            // "<" left in it is a character of the text.
                            textFormat: Text.PlainText
                            text: parent.modelData
                            font.pixelSize: 12
                            color: Qt.rgba(245 / 255, 245 / 255, 247 / 255, 0.9)
                            wrapMode: Text.WordWrap
                        }
                    }
                }
            }

            Rectangle {
                objectName: "mandatoryInstall"
                Layout.fillWidth: true
                implicitHeight: 30
                radius: 8
                color: popup.lightText
                FractionalSizeText {
                    objectName: "mandatoryInstallLabel"
                    anchors.centerIn: parent
                    text: "Installer · 30 secondes"
                    pixelSize: 12.5
                    weight: Font.DemiBold
                    color: popup.darkButtonText
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: popup.install()
                }
            }
        }
    }
}
