import QtQuick
import Parlio.Look

// A small square icon button of the sidebar's foot: the symbol `icon` (14) in a 26 × 28
// frame; hovered, the symbol turns to ink over a light tint. `help` is the tooltip and
// the accessible name; a click emits action() (the caller reacts, the button keeps no value).
HoverSymbolButton {
    implicitWidth: 26
    implicitHeight: 28
    symbolSize: 14
    hoverSymbolColor: UI.ink
    idleSymbolColor: UI.soft
    hoverFill: UI.tint(0.08)
    idleFill: "transparent"
}
