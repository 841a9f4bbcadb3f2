import QtQuick
import QtQuick.Controls
import Parlio.Look
import Parlio.Settings

// The dictation section: four groups of the settings that shape one dictation. Every
// control writes its setting at once through the page; the texts that depend on the
// devices and on the speech model come from SettingsDictation.
Column {
    id: section

    required property SettingsPageState page

    // Raised each time the speech model announces a new state, so the row follows it.
    property int modelTick: 0
    readonly property var local: (modelTick, SettingsDictation.localRow(page.localMode, page.localWhisper))
    readonly property var micEntries: SettingsDictation.micEntries(page.micUID, page.inputs)

    spacing: 22

    Connections {
        target: section.page.localWhisper
        ignoreUnknownSignals: true
        function onStateChanged() { section.modelTick++ }
    }

    SettingsGroup {
        width: section.width
        title: "Parler"

        SettingsRow {
            width: section.width
            title: "Langue que tu parles"
            detail: "Auto reconnaît ta langue toute seule"
            PillPicker {
                objectName: "languagePicker"
                tabStop: true
                selection: section.page.language
                options: SettingsDictation.languageOptions
                onPick: value => section.page.store("language", value)
            }
        }
        SettingsRowDivider {}
        SettingsRow {
            objectName: "micRow"
            width: section.width
            title: "Micro"
            detail: SettingsDictation.micHelp(section.page.micUID, section.page.inputs)
            DropDown {
                objectName: "micPicker"
                width: 200
                model: section.micEntries
                textRole: "label"
                valueRole: "value"
                // Read again once the entries are in (count), not only when the choice changes.
                currentIndex: (count, indexOfValue(section.page.micUID))
                onActivated: index => {
                    const uid = section.micEntries[index].value
                    section.page.store("micUID", uid)
                    SettingsDictation.storeMicName(uid, section.page.inputs)
                }
            }
        }
        SettingsRowDivider {}
        SettingsRow {
            objectName: "muteRow"
            width: section.width
            title: "Couper le son pendant la dictée"
            detail: SettingsDictation.muteHelp
            PillToggle {
                objectName: "muteToggle"
                tabStop: true
                isOn: section.page.muteDictating
                label: "Couper le son pendant la dictée"
                onAction: section.page.store("muteDictating", !section.page.muteDictating)
            }
        }
    }

    SettingsGroup {
        width: section.width
        title: "Traduire"

        SettingsRow {
            width: section.width
            title: "Tout traduire"
            detail: "Chaque dictée sort dans cette langue"
            DropDown {
                objectName: "translatePicker"
                width: 150
                model: SettingsDictation.translateOptions
                textRole: "label"
                valueRole: "value"
                currentIndex: (count, indexOfValue(section.page.translate))
                onActivated: index => section.page.store("translate", SettingsDictation.translateOptions[index].value)
            }
        }
    }

    SettingsGroup {
        width: section.width
        title: "Texte"

        SettingsRow {
            width: section.width
            title: "Nettoyage du texte"
            detail: "Ta dictée d'origine reste dans l'historique"
            PillPicker {
                objectName: "cleanupPicker"
                tabStop: true
                selection: section.page.cleanupLevel
                options: SettingsDictation.cleanupOptions
                onPick: value => section.page.store("cleanupLevel", value)
            }
        }
        Column {
            objectName: "cleanupExample"
            width: section.width
            leftPadding: 20
            rightPadding: 20
            bottomPadding: 14
            spacing: 4
            Text {
                width: parent.width - 40
                text: "Tu dis : « " + SettingsDictation.cleanupInput + " »"
                color: UI.soft
                font.pixelSize: 12
                wrapMode: Text.Wrap
            }
            Text {
                objectName: "cleanupOutput"
                width: parent.width - 40
                text: "Nimbo écrit : " + SettingsDictation.cleanupOutput(section.page.cleanupLevel)
                color: UI.ink
                font.pixelSize: 13
                font.weight: Font.Medium
                wrapMode: Text.Wrap
            }
        }
        SettingsRowDivider {}
        SettingsRow {
            width: section.width
            title: "Parler à voix basse"
            detail: "Nimbo t'entend même quand tu chuchotes"
            PillToggle {
                objectName: "whisperToggle"
                tabStop: true
                isOn: section.page.whisper
                label: "Parler à voix basse"
                onAction: section.page.store("whisper", !section.page.whisper)
            }
        }
        SettingsRowDivider {}
        SettingsRow {
            width: section.width
            title: "Apprendre de mes corrections"
            detail: "Un nom que tu corriges à la main part au dictionnaire"
            PillToggle {
                objectName: "learnToggle"
                tabStop: true
                isOn: section.page.learn
                label: "Apprendre de mes corrections"
                onAction: section.page.store("learn", !section.page.learn)
            }
        }
        SettingsRowDivider {}
        SettingsRow {
            width: section.width
            title: "Lire les noms à l'écran"
            detail: "Les noms affichés au moment où tu parles sont bien écrits"
            PillToggle {
                objectName: "readScreenToggle"
                tabStop: true
                isOn: section.page.readScreen
                label: "Lire les noms à l’écran"
                onAction: section.page.store("readScreen", !section.page.readScreen)
            }
        }
    }

    SettingsGroup {
        width: section.width
        title: "Confidentialité"

        SettingsRow {
            objectName: "localRow"
            width: section.width
            title: "Transcrire sur cet ordinateur"
            detail: section.local.help
            good: section.local.good

            Row {
                spacing: 10
                Item {
                    objectName: "retryButton"
                    visible: section.local.retry
                    anchors.verticalCenter: parent.verticalCenter
                    implicitWidth: retryText.implicitWidth + 28
                    implicitHeight: 28
                    activeFocusOnTab: true
                    Keys.onPressed: event => {
                        if (Kit.pressesButton(event))
                            SettingsDictation.retryLocal(section.page.localWhisper)
                    }
                    Rectangle { anchors.fill: parent; radius: 8; color: UI.tint(0.12) }
                    FocusRing { controlRadius: 8 }
                    Text {
                        id: retryText
                        anchors.centerIn: parent
                        text: "Réessayer"
                        color: UI.ink
                        font.pixelSize: 12
                        font.weight: Font.DemiBold
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: SettingsDictation.retryLocal(section.page.localWhisper)
                    }
                    Accessible.role: Accessible.Button
                    Accessible.name: "Réessayer"
                }
                ProgressBar {
                    objectName: "downloadBar"
                    visible: section.local.progress
                    anchors.verticalCenter: parent.verticalCenter
                    width: 90
                    value: section.local.fraction
                    color: UI.accent
                }
                PillToggle {
                    objectName: "localToggle"
                    tabStop: true
                    visible: section.local.toggle
                    anchors.verticalCenter: parent.verticalCenter
                    isOn: section.page.localMode
                    label: "Transcrire sur cet ordinateur"
                    onAction: {
                        section.page.store("localMode", !section.page.localMode)
                        SettingsDictation.localSwitched(section.page.localMode, section.page.localWhisper)
                    }
                }
            }
        }
        SettingsRowDivider {}
        SettingsRow {
            width: section.width
            title: "Tes chiffres sur tous tes appareils"
            objectName: "statisticsRow"
            detail: SettingsDictation.statisticsHelp()
        }
    }
}
