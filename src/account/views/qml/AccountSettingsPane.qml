import QtQuick
import QtQuick.Layouts
import Parlio.Look
import Parlio.Account

// The account section of the settings window: the signed-in account with a sign-out
// button, or, when nobody is signed in, an invitation to open Parlio and sign in there.
// "Ouvrir Parlio" asks for the main window, whose root view offers the sign-in gate; the
// main window belongs to whoever shows this pane.
ColumnLayout {
    id: pane

    required property Account account

    signal mainWindowRequested()

    spacing: 12

    AccountPane {
        id: model
        account: pane.account
    }

    Text {
        visible: model.signedIn
        Layout.topMargin: 4
        text: "COMPTE"
        color: UI.faint
        font.pixelSize: 10
        font.weight: Font.Bold
        font.letterSpacing: 1.2
    }

    Card {
        Layout.fillWidth: true
        padding: 0

        AccountRow {
            width: parent ? parent.width : implicitWidth
            icon: model.signedIn ? "person.crop.circle" : "person.crop.circle.badge.questionmark"
            title: model.signedIn ? model.title : "Pas connecté"
            subtitle: model.signedIn ? model.subtitle : "Connecte-toi pour dicter avec Parlio"

            NimboButton {
                objectName: model.signedIn ? "signOutButton" : "openParlioButton"
                tabStop: true
                title: model.signedIn ? "Me déconnecter" : "Ouvrir Parlio"
                icon: model.signedIn ? "rectangle.portrait.and.arrow.right" : ""
                primary: !model.signedIn
                onAction: model.signedIn ? model.signOut() : pane.mainWindowRequested()
            }
        }
    }

    Text {
        visible: model.signedIn
        Layout.fillWidth: true
        text: "Ton compte est commun à la gamme Nimbo."
        color: UI.faint
        font.pixelSize: 12
        wrapMode: Text.Wrap
    }
}
