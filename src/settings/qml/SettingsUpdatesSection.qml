import QtQuick
import Parlio.Hub.Types
import Parlio.Look
import Parlio.Settings

// The updates section: a view over the update manager (the page's `updater`, null when the
// program has none). Rows go one under the other with no spacing; the page holds them in
// a card and the dividers run its whole width. There is no "install automatically" switch:
// Parlio never installs by itself, installing opens the release page.
Column {
    id: section

    required property SettingsPageState page
    readonly property UpdateStatus updater: page.updater
    readonly property string pending: updater && updater.pendingVersion ? String(updater.pendingVersion) : ""
    readonly property bool canCheck: !!(updater && updater.canCheckForUpdates)

    width: parent ? parent.width : implicitWidth

    SettingsRow {
        objectName: "pendingRow"
        width: section.width
        visible: section.pending.length > 0
        title: "Nouvelle mise à jour disponible"
        detail: UpdatesSectionText.pendingDetail(section.pending)

        SettingsAccentButton {
            objectName: "installButton"
            title: "Installer"
            onAction: section.updater.showPendingUpdate()
        }
    }
    SettingsRowDivider { visible: section.pending.length > 0 }

    SettingsRow {
        width: section.width
        title: "Vérifier automatiquement"
        detail: "À l'ouverture, puis toutes les 30 minutes"

        PillToggle {
            objectName: "checksToggle"
            tabStop: true
            isOn: !!(section.updater && section.updater.automaticallyChecks)
            label: "Vérifier automatiquement"
            onAction: if (section.updater) section.updater.automaticallyChecks = !section.updater.automaticallyChecks
        }
    }
    SettingsRowDivider { }

    SettingsRow {
        objectName: "versionRow"
        width: section.width
        title: UpdatesSectionText.installedTitle()
        detail: UpdatesSectionText.checkDetail(section.updater ? section.updater.checkNote : "",
            section.updater ? section.updater.lastCheck : new Date(NaN))

        // Dimmed and deaf while the update machinery cannot look (a check under way, or no
        // machinery at all).
        Rectangle {
            objectName: "checkButton"
            implicitWidth: checkLabel.implicitWidth + 24
            implicitHeight: 28
            radius: 8
            color: UI.tint(0.12)
            enabled: section.canCheck
            // Tab passes it by while it is deaf.
            activeFocusOnTab: true

            Keys.onPressed: event => {
                if (Kit.pressesButton(event) && section.canCheck)
                    section.updater.checkForUpdates()
            }

            FocusRing {
                controlRadius: 8
            }

            Row {
                id: checkLabel
                anchors.centerIn: parent
                spacing: 6
                opacity: section.canCheck ? 1 : 0.4
                Symbol {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "magnifyingglass"
                    size: 11
                    color: UI.ink
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Rechercher une mise à jour"
                    color: UI.ink
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                }
            }
            MouseArea {
                anchors.fill: parent
                enabled: section.canCheck
                onClicked: section.updater.checkForUpdates()
            }
            Accessible.role: Accessible.Button
            Accessible.name: "Rechercher une mise à jour"
        }
    }
}
