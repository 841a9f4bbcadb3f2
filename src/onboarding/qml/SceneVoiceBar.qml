import QtQuick
import Parlio.Look
import Parlio.Onboarding

// The films' mock voice bar: the dictation key cap, seven sound bars and the instruction
// being typed. `count` is how many characters of `said` show; `wave` moves the bars while
// `keyDown` holds. The bar is never wider than `maximumWidth` (its stage's room): an
// instruction too long for it shows its latest words.
SceneFloatingCard {
    id: bar

    property string key
    property string said
    property int count: 0
    property bool keyDown: false
    property int wave: 0
    property real maximumWidth: Infinity

    implicitWidth: row.implicitWidth + 28
    implicitHeight: 48
    width: Math.min(implicitWidth, maximumWidth)
    height: implicitHeight

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 12

        Rectangle {
            id: keyCap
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
            id: soundBars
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
            id: words
            objectName: "words"
            // What the bar leaves the words once the key cap and the sound bars are in. The
            // words keep one width for the whole instruction, all of it or all of the room.
            readonly property real room: bar.maximumWidth - 28 - keyCap.width - soundBars.width - 2 * row.spacing
            anchors.verticalCenter: parent.verticalCenter
            width: whole.advanceWidth <= room ? implicitWidth : Math.max(0, room)
            clip: true
            textFormat: Text.RichText
            text: SceneFilms.spokenWithin(bar.said, bar.count, font, room)
            font.pixelSize: 15
            font.weight: Font.DemiBold
            color: UI.accentText

            TextMetrics {
                id: whole
                font: words.font
                text: "« " + bar.said + " »"
            }
        }
    }
}
