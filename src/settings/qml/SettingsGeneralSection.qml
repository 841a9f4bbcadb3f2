import QtQuick
import Parlio.Look
import Parlio.Account
import Parlio.Settings

// The general section: appearance, opening at login, the on-screen pill, the tutorial
// and the tour of the menus, one card of rows. Every control acts at once.
Column {
    id: section

    required property SettingsPageState page
    // Where replaying the tutorial and the tour of the menus lead; null: nowhere.
    required property SettingsLinks links

    spacing: 12

    SettingsGeneral {
        id: general
        page: section.page
        links: section.links
    }

    Card {
        width: section.width
        padding: 0

        Column {
            SettingsRow {
                width: parent.width
                title: "Apparence"
                detail: "Clair, Sombre, ou Auto pour suivre le réglage de ton ordinateur"

                PillPicker {
                    objectName: "appearancePicker"
                    tabStop: true
                    selection: section.page.appearance
                    options: general.appearanceOptions
                    onPick: value => general.pickAppearance(value)
                }
            }

            SettingsRowDivider {}

            SettingsRow {
                width: parent.width
                title: "Ouvrir Parlio au démarrage de l'ordinateur"
                detail: general.launchHelp
                good: general.launchOn

                PillToggle {
                    objectName: "launchToggle"
                    tabStop: true
                    isOn: general.launchOn
                    label: "Ouvrir Parlio au démarrage de l'ordinateur"
                    onAction: general.toggleLaunch()
                }
            }

            SettingsNote {
                objectName: "launchNote"
                width: parent.width
                visible: general.launchNote.length > 0
                text: general.launchNote
                // It opens the folder of the programs the desktop starts at login.
                buttonText: "Ouvrir le dossier de démarrage"
                onOpen: general.openLoginItems()
            }

            SettingsRowDivider {}

            SettingsRow {
                width: parent.width
                title: "Nimbo à l'écran"
                detail: "La pastille en bas de l'écran. Clique pour parler sans tenir la touche, glisse pour la déplacer"

                Row {
                    spacing: 8

                    IconButton {
                        objectName: "pillReset"
                        tabStop: true
                        anchors.verticalCenter: parent.verticalCenter
                        visible: section.page.pillMoved
                        icon: "arrow.counterclockwise"
                        help: "Remettre Nimbo en bas au centre"
                        onAction: general.resetPill()
                    }
                    PillToggle {
                        objectName: "pillToggle"
                        tabStop: true
                        anchors.verticalCenter: parent.verticalCenter
                        isOn: section.page.pill
                        label: "Nimbo à l'écran"
                        onAction: general.togglePill()
                    }
                }
            }

            SettingsRowDivider {}

            SettingsRow {
                width: parent.width
                title: "Revoir le tuto"
                detail: "Les gestes de base, en 4 écrans"

                NimboButton {
                    objectName: "tutorialButton"
                    tabStop: true
                    title: "Revoir"
                    onAction: general.replayTutorial()
                }
            }

            SettingsRowDivider {}

            SettingsRow {
                width: parent.width
                title: "Visite des menus"
                detail: "Une flèche montre chaque menu"

                NimboButton {
                    objectName: "tourButton"
                    tabStop: true
                    title: "Voir"
                    onAction: general.visitMenus()
                }
            }
        }
    }
}
