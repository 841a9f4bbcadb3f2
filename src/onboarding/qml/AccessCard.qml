import QtQuick
import Parlio.Look
import Parlio.Onboarding

// The permission card of the first step: the microphone, then Accessibility, each given
// or still to give; under it, the one line that helps with the access asked for now.
Column {
    id: card

    required property Onboarding model

    readonly property bool micOk: model.mic === Onboarding.Authorised
    // Which line shows under the card: none, the refused microphone's, or the switch hint
    // once the user was sent to the Accessibility setting.
    readonly property bool showsDenied: model.micDenied
    readonly property bool showsSwitch: !model.micDenied && micOk && !model.trusted && model.openedTrust

    spacing: 12

    Item {
        anchors.horizontalCenter: parent.horizontalCenter
        width: 440
        height: rows.implicitHeight

        Rectangle {
            anchors.fill: parent
            radius: 14
            color: UI.card
            border.width: 1
            border.color: UI.cardStroke
        }

        Column {
            id: rows
            width: parent.width

            AccessRow {
                objectName: "micRow"
                width: parent.width
                icon: "mic"
                title: "Le micro"
                detail: "Pour t'entendre"
                ok: card.micOk
                next: !card.micOk
            }

            Rectangle {
                x: 52
                width: parent.width - 52
                height: 1
                color: UI.tint(0.07)
            }

            AccessRow {
                objectName: "accessRow"
                width: parent.width
                icon: "keyboard"
                title: "Écrire dans tes apps"
                detail: "Accessibilité, dans les paramètres du système"
                ok: card.model.trusted
                next: card.micOk && !card.model.trusted
            }
        }
    }

    Text {
        visible: card.showsDenied
        anchors.horizontalCenter: parent.horizontalCenter
        text: "Dans les paramètres du système, autorise le micro."
        color: UI.soft
        font.pixelSize: 14
        font.weight: Font.Medium
    }

    Row {
        objectName: "accessTurnedOn"
        visible: card.model.accessTurnedOn
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 6
        Symbol {
            anchors.verticalCenter: parent.verticalCenter
            name: "checkmark.circle.fill"
            size: 14
            color: UI.matcha
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: "Accessibilité activée pour Parlio"
            color: UI.matcha
            font.pixelSize: 14
            font.weight: Font.DemiBold
            Accessible.role: Accessible.AlertMessage
            Accessible.name: text
        }
    }

    Row {
        objectName: "switchHint"
        visible: card.showsSwitch
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 12
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: "Allume l'accessibilité du bureau, puis reviens ici :"
            color: UI.soft
            font.pixelSize: 14
            font.weight: Font.Medium
        }
        ToggleHint {
            anchors.verticalCenter: parent.verticalCenter
        }
    }
}
