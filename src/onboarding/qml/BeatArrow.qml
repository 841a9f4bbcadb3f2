import QtQuick
import Parlio.Look

// The arrow between two moments of a tutorial step picture.
Item {
    implicitWidth: arrow.implicitWidth
    implicitHeight: arrow.implicitHeight + 30

    Symbol {
        id: arrow
        name: "chevron.right"
        size: 14
        color: UI.faint
    }
}
