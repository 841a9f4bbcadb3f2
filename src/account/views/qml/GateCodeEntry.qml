import QtQuick
import QtQuick.Layouts
import Parlio.Look
import Parlio.Account

// The code entry that confirms a new account with the six-digit code sent by e-mail.
ColumnLayout {
    id: entry

    required property AccountGate gate
    // The problem's note appears under the code field, in the room kept for its first line:
    // the gate grows downwards by its further lines.
    readonly property real appearingHeight: issueNote.extraHeight

    spacing: 18

    GateBrand {
        Layout.fillWidth: true
        mood: "content"
    }

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 8

        Text {
            Layout.alignment: Qt.AlignHCenter
            text: "Vérifie ton email"
            color: UI.ink
            font.pixelSize: 22
            font.weight: Font.DemiBold
        }
        Text {
            Layout.fillWidth: true
            text: "Ton compte n'est pas encore confirmé. On t'a envoyé un code à 6 chiffres à "
                  + entry.gate.pendingEmail + ". Tape-le ici."
            color: UI.soft
            font.pixelSize: 13
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
    }

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 12

        GateField {
            objectName: "codeField"
            label: "Code"
            placeholder: "123456"
            pixelSize: 20
            weight: Font.DemiBold
            family: "monospace"
            text: entry.gate.code
            onEdited: text => entry.gate.code = text
            onAccepted: entry.gate.confirm()
        }

        GateIssueNote {
            id: issueNote
            gate: entry.gate
        }

        NimboButton {
            objectName: "confirmButton"
            tabStop: true
            Layout.topMargin: 4
            title: entry.gate.busy ? "Vérification…" : "Valider le code"
            primary: true
            large: true
            disabled: !entry.gate.confirmEnabled
            onAction: entry.gate.confirm()
        }
    }

    Row {
        Layout.alignment: Qt.AlignHCenter
        spacing: 18

        GateLink {
            objectName: "resendLink"
            text: "Renvoyer le code"
            disabled: entry.gate.busy
            onAction: entry.gate.resendCode()
        }
        GateLink {
            objectName: "backLink"
            text: "Retour"
            underlined: false
            tone: UI.soft
            onAction: entry.gate.goBack()
        }
    }
}
