import QtQuick
import Parlio.Look
import Parlio.Onboarding
import Parlio.Pages

// The hub's "command" tab: how to make Nimbo work on copied text by voice, with a picker
// of five examples and the looping film of the picked one. Takes no properties; it keeps
// its picked example and the film's frame for as long as the hub keeps the page, and
// starts on "translate" at its still frame.
Item {
    id: page

    readonly property var example: SceneFilms.commandExample(pickState.value)
    // The dictation key, followed while the page is shown.
    readonly property string key: SceneFilms.key

    implicitWidth: 900
    implicitHeight: column.implicitHeight

    Local {
        id: pickState
        objectName: "pick"
        initial: "translate"
    }
    Local {
        id: sceneState
        objectName: "state"
        initial: () => SceneFilms.commandAt(SceneFilms.commandStill, "translate")
    }

    SceneLoop {
        objectName: "loop"
        loopId: pickState.value
        duration: SceneFilms.commandDuration
        running: page.visible
        onStill: sceneState.value = SceneFilms.commandAt(SceneFilms.commandStill, pickState.value)
        onTick: t => SceneFilms.keep(sceneState, SceneFilms.commandAt(t, pickState.value))
    }

    Column {
        id: column
        width: page.width
        spacing: 26

        ToolHeader {
            width: parent.width
            title: "Commande IA"
            lead: "Fais travailler Nimbo sur n'importe quel texte, à la voix. Rien à activer."
        }

        LineTabs {
            objectName: "examples"
            width: parent.width
            tabStop: true
            selection: pickState.value
            options: SceneFilms.commandTabs()
            onPick: value => pickState.value = SceneFilms.choose(pickState.value, value)
        }

        CommandStageRow {
            objectName: "film"
            width: parent.width
            example: page.example
            key: page.key
            frame: sceneState.value
        }

        Text {
            objectName: "hint"
            width: parent.width
            text: "Commence par le verbe. Nimbo ne lit pas ton écran : il travaille seulement sur le texte que tu copies."
            font.pixelSize: 13
            color: UI.soft
            wrapMode: Text.Wrap
        }
    }
}
