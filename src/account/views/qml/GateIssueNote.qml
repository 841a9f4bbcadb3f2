import QtQuick
import QtQuick.Layouts
import Parlio.Look
import Parlio.Account

// The sign-in problem (or the good news of a code sent again) of the gate's model, in a slot
// that keeps a line's room while there is none: the button under it stays where the user aims
// when a problem appears. A problem longer than a line grows the slot by `extraHeight`.
Item {
    id: slot

    required property AccountGate gate
    // The room kept for a one-line problem, and how much the problem shown now needs beyond it.
    readonly property real restingHeight: note.lineHeight
    readonly property real extraHeight: implicitHeight - restingHeight

    Layout.fillWidth: true
    implicitHeight: Math.max(restingHeight, note.visible ? note.implicitHeight : 0)

    NimboNote {
        id: note
        objectName: "issueNote"
        width: slot.width
        visible: slot.gate.issueText.length > 0
        text: slot.gate.issueText
        icon: slot.gate.issueGood ? "checkmark.circle.fill" : "exclamationmark.circle.fill"
        color: slot.gate.issueGood ? UI.matcha : UI.sakura
    }
}
