import QtQuick
import QtQuick.Layouts
import Parlio.Look

// Every member of the widget kit in a few states, for the rendered gallery
// (kit_gallery_test.cpp sets `mode` to "night" or "day").
Rectangle {
    id: gallery

    property string mode: "night"

    Appearance.forced: mode
    width: 480
    height: column.implicitHeight + 48
    color: UI.bg

    ColumnLayout {
        id: column
        x: 24
        y: 24
        width: gallery.width - 48
        spacing: 20

        PageHeader {
            Layout.fillWidth: true
            title: "Réunions"
            subtitle: "Notes d'appels"
            trailing: PillPicker {
                selection: "week"
                options: [{ value: "day", label: "Jour" }, { value: "week", label: "Semaine" }, { value: "month", label: "Mois" }]
            }
        }

        PageHeader {
            Layout.fillWidth: true
            title: "Dictionnaire"
            subtitle: "Les mots à bien écrire"
        }

        Card {
            Layout.fillWidth: true
            padding: 18

            TopApps {
                apps: [
                    { name: "Vim", path: "/usr/share/applications/vim.desktop", words: 500 },
                    { name: "Python", path: "/usr/share/applications/python3.11.desktop", words: 250 },
                    { name: "Une application au nom bien trop long pour tenir sur la ligne", path: "", words: 40 },
                    { name: "Vide", path: "", words: 0 }
                ]
            }
        }

        Card {
            Layout.fillWidth: true
            padding: 18

            TopApps { apps: [] }
        }

        RowLayout {
            spacing: 10
            KeyCap { label: "⌥" }
            KeyCap { label: "fn" }
            KeyCap { label: "⌥ droite" }
            KeyCap { label: "Ctrl + Espace" }
            AppIcon { path: ""; size: 28 }
            AppIcon { path: "/usr/share/applications/vim.desktop"; size: 28 }
            AppIcon { path: ""; size: 40 }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 8
            ProgressBar { Layout.preferredWidth: 200; Layout.preferredHeight: 4; value: 0; color: UI.soft }
            ProgressBar { Layout.preferredWidth: 200; Layout.preferredHeight: 4; value: 0.5; color: UI.accent }
            ProgressBar { Layout.preferredWidth: 200; Layout.preferredHeight: 8; value: 1; color: UI.matcha }
        }

        RowLayout {
            spacing: 8
            FootIcon { icon: "gearshape"; help: "Réglages" }
            FootIcon { icon: "gearshape"; help: "Réglages"; hover: true }
            IconButton { icon: "trash"; help: "Supprimer" }
            IconButton { icon: "trash"; help: "Supprimer"; hover: true }
            SoundButton {}
            ThemeButton {}
            Item { Layout.preferredWidth: 12 }
            PillToggle { isOn: false }
            PillToggle { isOn: true; label: "Sons" }
        }

        PillPicker {
            selection: "fr"
            options: [{ value: "fr", label: "Français" }, { value: "en", label: "Anglais" }, { value: "es", label: "Espagnol" }]
        }

        LineTabs {
            Layout.fillWidth: true
            selection: "resume"
            options: [{ value: "notes", label: "Notes" }, { value: "resume", label: "Résumé" }, { value: "transcript", label: "Transcription" }]
        }
    }
}
