import QtQuick
import Parlio.Look

// The account row's sound switch: a FootIcon showing whether interface sounds are on;
// a click switches them (SoundToggle keeps the button's copy of the setting).
FootIcon {
    id: button

    SoundToggle {
        id: toggle
    }

    icon: toggle.symbol
    help: toggle.help
    onAction: toggle.click()
}
