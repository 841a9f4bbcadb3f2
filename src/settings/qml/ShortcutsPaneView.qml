import QtQuick
import Parlio.Look
import Parlio.Account
import Parlio.Settings

// The shortcuts pane: the keys held to dictate, the hands-free, translate and Enter keys,
// the spoken Enter command, and the way back to the default keys. Every change is stored at
// once. The editors are made again from the settings after each reset ("Par défaut").
//
// Keys are captured from this window's own key events: the desktop-wide key listener of the
// dictation coordinator does not exist yet.
Column {
    id: section

    spacing: 22

    ShortcutsPane {
        id: pane
    }

    // A fresh list at each reset, so the editors below are made anew.
    Repeater {
        model: [pane.version]

        Column {
            width: section.width
            spacing: 22

            ShortcutsGroup {
                width: parent.width
                title: "Dicter"

                ShortcutsRow {
                    width: parent.width
                    title: "Maintenir pour dicter"
                    detail: dictationEditor.editor.detail
                    KeyEditorDictation { id: dictationEditor; objectName: "dictationEditor" }
                }
                ShortcutsHairline {}
                ShortcutsRow {
                    width: parent.width
                    title: "Mains libres"
                    detail: "Un appui démarre, un autre finit. Deux appuis sur la touche du dessus marchent aussi"
                    KeyEditorSingle { objectName: "handsFreeEditor"; settingsKey: "handsFreeHotkey" }
                }
                ShortcutsHairline {}
                ShortcutsRow {
                    width: parent.width
                    title: "Traduire à la demande"
                    detail: "Une touche à part, seulement quand tu veux traduire"
                    KeyEditorTranslate { objectName: "translateEditor" }
                }
            }

            ShortcutsGroup {
                width: parent.width
                title: "Envoyer"

                ShortcutsRow {
                    width: parent.width
                    title: "Touche Entrée"
                    detail: "Une touche ou un bouton de souris qui envoie Entrée"
                    KeyEditorSingle { objectName: "enterEditor"; settingsKey: "enterHotkey" }
                }
                ShortcutsHairline {}
                ShortcutsRow {
                    width: parent.width
                    title: "Dire « appuie sur Entrée »"
                    detail: "À la fin d'une dictée, Nimbo envoie Entrée au lieu d'écrire la phrase. Marche aussi avec « press enter »"
                    PillToggle {
                        objectName: "pressEnterToggle"
                        tabStop: true
                        isOn: pane.pressEnter
                        label: "Dire appuie sur Entrée"
                        onAction: pane.togglePressEnter()
                    }
                }
            }
        }
    }

    Item {
        width: section.width
        height: resetButton.implicitHeight

        NimboButton {
            id: resetButton
            objectName: "resetShortcuts"
            tabStop: true
            anchors.right: parent.right
            title: "Par défaut"
            onAction: pane.reset()
        }
    }
}
