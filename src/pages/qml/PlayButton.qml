import QtQuick
import Parlio.Look

// Plays or stops a dictation's kept recording on the shared player: "stop.fill" while that
// recording plays, "play.fill" otherwise. `playing` comes from the row's model.
IconButton {
    property bool playing: false

    icon: playing ? "stop.fill" : "play.fill"
    help: "Réécouter"
}
