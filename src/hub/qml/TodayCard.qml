import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Parlio.Look
import Parlio.Account
import Parlio.Hub
import Parlio.Pages
import Parlio.Settings

// The words dictated today against the daily goal, then the account row: the avatar
// (opens the settings), the sound and theme buttons and the gear (opens the settings too).
Item {
    id: card

    required property Store store
    property Account account: null

    TodayCardModel {
        id: today
        store: card.store
        account: card.account
    }

    implicitWidth: 194
    implicitHeight: column.implicitHeight

    ColumnLayout {
        id: column
        width: card.width
        spacing: 0

        ColumnLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 10
            Layout.rightMargin: 10
            Layout.bottomMargin: 12
            spacing: 7

            FractionalSizeText {
                objectName: "goalReached"
                visible: today.goalReached
                text: "Objectif du jour atteint"
                pixelSize: 12.5
                weight: Font.DemiBold
                color: UI.matcha
            }

            ColumnLayout {
                visible: !today.goalReached
                Layout.fillWidth: true
                spacing: 1

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 4
                    Text {
                        objectName: "todayWords"
                        Layout.alignment: Qt.AlignBaseline
                        text: today.wordsText
                        font.pixelSize: 15
                        font.weight: Font.DemiBold
                        color: UI.ink
                    }
                    FractionalSizeText {
                        objectName: "todayWordsLabel"
                        Layout.alignment: Qt.AlignBaseline
                        Layout.fillWidth: true
                        text: "mots dictés aujourd'hui"
                        pixelSize: 11.5
                        color: UI.soft
                        maximumLineCount: 1
                        // Short of room, down to 0.8 of its size.
                        fontSizeMode: Text.HorizontalFit
                        minimumPixelSize: 11.5 * 0.8
                    }
                }
                FractionalSizeText {
                    objectName: "todayGoal"
                    Layout.fillWidth: true
                    text: today.goalText
                    pixelSize: 10.5
                    color: UI.faint
                    maximumLineCount: 1
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: 10.5 * 0.8
                }
            }

            ProgressBar {
                objectName: "todayBar"
                Layout.fillWidth: true
                implicitHeight: 4
                value: today.progress
                color: UI.accent
            }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.bottomMargin: 6
            implicitHeight: 1
            color: UI.hairline
        }

        RowLayout {
            id: row
            objectName: "accountRow"
            Layout.fillWidth: true
            Layout.leftMargin: 10
            Layout.rightMargin: 4
            spacing: 2
            // The sidebar tour's settings step points here.
            TourAnchor.target: "settings"

            Item {
                id: avatarButton
                objectName: "avatarButton"
                Layout.fillWidth: true
                implicitHeight: 36
                property bool hover: false
                activeFocusOnTab: true

                Keys.onPressed: event => {
                    if (Kit.pressesButton(event))
                        SettingsWindowOpener.show()
                }

                FocusRing {
                    controlRadius: 7
                }

                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 24
                    height: 24
                    radius: 12
                    color: UI.tint(0.1)

                    Text {
                        objectName: "avatarLetter"
                        anchors.centerIn: parent
                        visible: today.avatarLetter.length > 0
                        text: today.avatarLetter
                        font.pixelSize: 11
                        font.weight: Font.DemiBold
                        color: UI.ink
                    }
                    Symbol {
                        objectName: "avatarSymbol"
                        anchors.centerIn: parent
                        visible: today.avatarLetter.length === 0
                        name: "person.fill"
                        size: 10
                        color: UI.soft
                    }
                }

                MouseArea {
                    anchors.fill: parent
                    hoverEnabled: true
                    onEntered: avatarButton.hover = true
                    onExited: avatarButton.hover = false
                    onClicked: SettingsWindowOpener.show()
                }

                PlainToolTip {
                    text: today.accountTooltip
                    visible: avatarButton.hover
                    delay: 600
                }
                Accessible.role: Accessible.Button
                Accessible.name: "Mon compte"
            }

            SoundButton {
                objectName: "soundButton"
                tabStop: true
            }
            ThemeButton {
                objectName: "themeButton"
                tabStop: true
            }
            FootIcon {
                objectName: "settingsButton"
                tabStop: true
                icon: "gearshape"
                help: "Réglages"
                onAction: SettingsWindowOpener.show()
            }
        }
    }
}
