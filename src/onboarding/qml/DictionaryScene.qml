import QtQuick
import Parlio.Look
import Parlio.Onboarding

// The dictionary page's looping film: a name is written wrong, the user adds it once to
// the dictionary, the next dictation writes it right. Takes no properties; keeps its own
// frame, starting on the still frame (the right line, the word added).
Item {
    id: scene

    // The dictation key, followed while the scene is shown.
    readonly property string key: SceneFilms.key

    implicitWidth: 900
    implicitHeight: row.implicitHeight

    Local {
        id: sceneState
        objectName: "state"
        initial: () => SceneFilms.dictionaryAt(SceneFilms.dictionaryStill)
    }

    SceneLoop {
        objectName: "loop"
        loopId: "dictionary"
        duration: SceneFilms.dictionaryDuration
        running: scene.visible
        onStill: sceneState.value = SceneFilms.dictionaryAt(SceneFilms.dictionaryStill)
        onTick: t => SceneFilms.keep(sceneState, SceneFilms.dictionaryAt(t))
    }

    DictionarySceneRow {
        id: row
        objectName: "film"
        width: scene.width
        key: scene.key
        frame: sceneState.value
    }
}
