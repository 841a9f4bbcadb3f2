import QtQuick
import Parlio.Look
import Parlio.Onboarding

// The films' mock voice bar: the dictation key cap, seven sound bars and the instruction
// being typed. `count` is how many characters of `said` show; `wave` moves the bars while
// `keyDown` holds.
SceneFloatingCard {
    id: bar

    property string key
    property string said
    property int count: 0
    property bool keyDown: false
    property int wave: 0

    implicitWidth: row.implicitWidth + 28
    implicitHeight: 48
    width: implicitWidth
    height: implicitHeight

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 12

        Rectangle {
            objectName: "keyCap"
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(34, keyText.implicitWidth + 20)
            height: 28
            radius: 7
            color: bar.keyDown ? UI.accent : UI.tint(0.12)
            scale: bar.keyDown ? 0.94 : 1
            Text {
                id: keyText
                anchors.centerIn: parent
                text: bar.key
                font.pixelSize: 12
                font.weight: Font.DemiBold
                color: bar.keyDown ? UI.onAccent : UI.ink
            }
        }

        Row {
            anchors.verticalCenter: parent.verticalCenter
            height: 24
            spacing: 3
            Repeater {
                model: 7
                Rectangle {
                    required property int index
                    objectName: "soundBar"
                    anchors.verticalCenter: parent.verticalCenter
                    width: 3
                    height: SceneFilms.barHeight(index, bar.wave, bar.keyDown)
                    radius: 1.5
                    color: UI.accentText
                }
            }
        }

        Text {
            objectName: "words"
            anchors.verticalCenter: parent.verticalCenter
            textFormat: Text.RichText
            text: SceneFilms.spoken(bar.said, bar.count)
            font.pixelSize: 15
            font.weight: Font.DemiBold
            color: UI.accentText
        }
    }
}
