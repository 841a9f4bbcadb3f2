import QtQuick
import QtQuick.Layouts
import Parlio.Look
import Parlio.Account

// The sign-in form: e-mail and password, the problem of the last attempt, the button, the
// links to the web site's sign-up and forgotten-password pages, and the footer.
ColumnLayout {
    id: form

    required property AccountGate gate
    // The height of the notes that appear under the fields while the form is in use (the
    // lines of the sign-in's problem beyond the one whose room is kept, what a link says
    // applies): the gate grows downwards by it, so the fields above stay where the user aims.
    readonly property real appearingHeight: issueNote.extraHeight
        + (linkNote.visible ? linkNote.height + spacing : 0)

    spacing: 18

    GateBrand {
        Layout.fillWidth: true
        mood: form.gate.mood
        subtitle: form.gate.subtitle
    }

    NimboNote {
        visible: form.gate.sessionExpired
        text: "Ta session a expiré. Reconnecte-toi."
        icon: "clock"
        color: UI.yuzu
    }

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 12

        GateField {
            objectName: "emailField"
            label: "Email"
            placeholder: "camille@exemple.fr"
            text: form.gate.email
            onEdited: text => form.gate.email = text
            // Return sends the form; with the password still empty it moves on to it.
            onAccepted: {
                if (form.gate.signInEnabled)
                    form.gate.signIn()
                else if (form.gate.email.length > 0 && form.gate.password.length === 0)
                    passwordField.input.forceActiveFocus()
            }
        }

        GateField {
            id: passwordField
            objectName: "passwordField"
            label: "Mot de passe"
            masked: true
            text: form.gate.password
            onEdited: text => form.gate.password = text
            onAccepted: form.gate.signIn()
        }

        GateIssueNote {
            id: issueNote
            gate: form.gate
        }

        NimboButton {
            objectName: "signInButton"
            tabStop: true
            Layout.topMargin: 4
            title: form.gate.busy ? "Connexion…" : "Me connecter"
            primary: true
            large: true
            disabled: !form.gate.signInEnabled
            onAction: form.gate.signIn()
        }
    }

    Row {
        Layout.alignment: Qt.AlignHCenter
        Layout.topMargin: 2
        spacing: 18

        GateLink {
            objectName: "signUpLink"
            text: "Créer un compte"
            url: form.gate.localAccount ? "" : form.gate.signupUrl
            onAction: form.gate.follow(AccountGate.SignUp)
        }
        GateLink {
            objectName: "forgotPasswordLink"
            text: "Mot de passe oublié ?"
            url: form.gate.localAccount ? "" : form.gate.forgotPasswordUrl
            onAction: form.gate.follow(AccountGate.ForgotPassword)
        }
    }

    Text {
        id: linkNote
        objectName: "linkNote"
        Layout.fillWidth: true
        visible: text.length > 0
        text: form.gate.linkNote
        textFormat: Text.PlainText
        color: UI.soft
        font.pixelSize: 12
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
    }

    Text {
        Layout.fillWidth: true
        objectName: "footer"
        text: form.gate.footer
        color: UI.faint
        font.pixelSize: 11
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
    }
}
