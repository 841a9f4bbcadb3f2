import QtQuick
import Parlio.Look
import Parlio.Settings

// The meetings section: offering notes when a call starts, the live text during a
// recording, and the permission to hear the other participants.
Column {
    id: section

    required property SettingsPageState page

    Card {
        width: section.width
        padding: 0

        Column {
            width: section.width

            SettingsRow {
                width: parent.width
                title: "Proposer les notes de réunion"
                detail: "Quand un appel utilise ton micro"
                PillToggle {
                    objectName: "detectToggle"
                    tabStop: true
                    isOn: section.page.detect
                    label: "Proposer les notes de réunion"
                    onAction: section.page.store("detect", !section.page.detect)
                }
            }
            SettingsRowDivider {}
            SettingsRow {
                width: parent.width
                title: "Afficher le texte en direct"
                detail: "Clique sur Nimbo pendant l'appel pour lire ce qui se dit"
                PillToggle {
                    objectName: "liveTextToggle"
                    tabStop: true
                    isOn: section.page.liveText
                    label: "Afficher le texte en direct"
                    onAction: {
                        section.page.store("liveText", !section.page.liveText)
                        SettingsMeetings.liveTextStored()
                    }
                }
            }
            SettingsRowDivider {}
            SettingsPermissionRow {
                objectName: "screenRow"
                width: parent.width
                title: "Son des autres participants"
                detail: "Pour entendre les autres pendant un appel"
                granted: section.page.screen
                onFix: SettingsPermissions.fix("screen")
            }
        }
    }
}
