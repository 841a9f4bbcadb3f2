import QtQuick
import Parlio.Look
import Parlio.Onboarding

// The snippets page's looping film: hold the key, say a short trigger, the whole stored
// text is written at once. Takes no properties; keeps its own frame, starting on the
// still frame (the first snippet fully written).
Item {
    id: scene

    // The dictation key, followed while the scene is shown.
    readonly property string key: SceneFilms.key

    implicitWidth: 900
    implicitHeight: row.implicitHeight

    Local {
        id: sceneState
        objectName: "state"
        initial: () => SceneFilms.snippetAt(SceneFilms.snippetStill)
    }

    SceneLoop {
        objectName: "loop"
        loopId: "snippets"
        duration: SceneFilms.snippetDuration
        running: scene.visible
        onStill: sceneState.value = SceneFilms.snippetAt(SceneFilms.snippetStill)
        onTick: t => SceneFilms.keep(sceneState, SceneFilms.snippetAt(t))
    }

    SnippetSceneRow {
        id: row
        objectName: "film"
        width: scene.width
        key: scene.key
        frame: sceneState.value
    }
}
