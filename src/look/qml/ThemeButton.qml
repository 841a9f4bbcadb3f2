import QtQuick
import Parlio.Look

// The account row's theme switch: a FootIcon showing the theme mode; a click moves to the
// next mode (night → auto → day → night). The shown mode follows every theme change, made
// here or elsewhere (ThemeCycle).
FootIcon {
    id: button

    ThemeCycle {
        id: cycle
    }

    icon: cycle.symbol
    help: cycle.help
    onAction: cycle.click()
}
