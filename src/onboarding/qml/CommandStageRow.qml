import QtQuick
import Parlio.Look
import Parlio.Onboarding

// The voice-command film as the page shows it: the three-step guide, then the stage.
//   example: a command example map (SceneFilms.commandExample)
//   key: the dictation key label
//   frame: a commandSceneState frame (SceneFilms.commandAt)
Item {
    id: row

    property var example: SceneFilms.commandExample("translate")
    property string key: SceneFilms.key
    property commandSceneState frame: SceneFilms.commandAt(SceneFilms.commandStill, "translate")

    implicitWidth: 900
    implicitHeight: Math.max(steps.implicitHeight, stage.height)

    SceneSteps {
        id: steps
        objectName: "guide"
        active: row.frame.step
        steps: SceneFilms.commandSteps(row.key)
    }
    CommandStage {
        id: stage
        objectName: "stage"
        x: steps.width + 32
        width: row.width - x
        example: row.example
        key: row.key
        frame: row.frame
    }
}
