import QtQuick
import Parlio.Look
import Parlio.Account

// The sign-in problem (or the good news of a code sent again) of the gate's model.
NimboNote {
    required property AccountGate gate

    objectName: "issueNote"
    visible: gate.issueText.length > 0
    text: gate.issueText
    icon: gate.issueGood ? "checkmark.circle.fill" : "exclamationmark.circle.fill"
    color: gate.issueGood ? UI.matcha : UI.sakura
}
