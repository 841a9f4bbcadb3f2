import QtQuick
import Parlio.Look

// The row-scale icon button: the symbol `icon` (12) in a 28 × 28 frame, faint until the
// pointer is over it, then ink over a rounded tint. `help` is the tooltip and the accessible
// name; a click emits action().
HoverSymbolButton {
    implicitWidth: 28
    implicitHeight: 28
    symbolSize: 12
    hoverSymbolColor: UI.ink
    idleSymbolColor: UI.faint
    hoverFill: UI.tint(0.1)
    idleFill: UI.tint(0)
}
