import QtQuick
import QtQuick.Layouts
import Parlio.Look
import Parlio.Pages

// The header: the mascot beside the greeting, the time saved since the beginning (counted
// up), what it amounts to, and the reminder of the dictation keys. Wider than 760 it takes
// the large mascot and figure.
Item {
    id: hero

    required property HomeFigures home
    readonly property bool wide: home.wideHeader(width)

    objectName: "hero"
    implicitHeight: 280

    RowLayout {
        anchors.fill: parent
        spacing: hero.wide ? 28 : 16

        HeroNimbo {
            objectName: "mascot"
            Layout.alignment: Qt.AlignVCenter
            Layout.preferredWidth: size
            Layout.preferredHeight: size
            size: hero.wide ? 280 : 210
        }

        ColumnLayout {
            Layout.alignment: Qt.AlignVCenter
            Layout.fillWidth: true
            spacing: 8

            Text {
                objectName: "greeting"
                Layout.fillWidth: true
                // The greeting holds the user's display name: shown as written.
                textFormat: Text.PlainText
                text: hero.home.greeting + ". Depuis tes débuts, ta voix t'a fait gagner"
                font.pixelSize: 16
                color: UI.soft
                wrapMode: Text.WordWrap
            }

            FigureText {
                objectName: "total"
                Layout.fillWidth: true
                Layout.preferredHeight: implicitHeight
                text: hero.home.bigFigure(count.progress, hero.home.minutesSaved)
                pixelSize: hero.wide ? 104 : 76
                weight: Font.DemiBold
                letterSpacing: -3
                topColor: UI.ink
                bottomColor: UI.steel

                CountUp {
                    id: count
                    duration: 1.4
                }
            }

            Text {
                objectName: "conversion"
                Layout.fillWidth: true
                textFormat: Text.RichText
                text: "Soit " + hero.strong(hero.home.workingDays) + " de travail rendues, et "
                    + hero.strong(hero.home.pages) + " écrites à la voix."
                font.pixelSize: 19
                color: UI.soft
                wrapMode: Text.WordWrap
            }

            // The reminder of the dictation keys. "Maintiens", the key caps and "parle,
            // relâche." stay on one line, centred on the caps; the hands-free hint follows on
            // that line when it fits and goes under it otherwise.
            Flow {
                objectName: "keys"
                Layout.topMargin: 8
                Layout.fillWidth: true
                spacing: 4

                RowLayout {
                    id: holdLine
                    objectName: "holdLine"
                    spacing: 8

                    Text {
                        objectName: "hold"
                        text: "Maintiens"
                        font.pixelSize: 13
                        color: UI.soft
                    }
                    Repeater {
                        model: hero.home.hotkeyLabels

                        RowLayout {
                            required property string modelData
                            required property int index
                            spacing: 8

                            Text {
                                visible: index > 0
                                text: "ou"
                                font.pixelSize: 13
                                color: UI.soft
                            }
                            KeyCap {
                                objectName: "key"
                                label: modelData
                            }
                        }
                    }
                    Text {
                        objectName: "release"
                        text: "parle, relâche."
                        font.pixelSize: 13
                        color: UI.soft
                    }
                }
                Item {
                    implicitWidth: handsFree.implicitWidth
                    implicitHeight: holdLine.implicitHeight
                    width: implicitWidth
                    height: implicitHeight

                    Text {
                        id: handsFree
                        objectName: "handsFree"
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Double appui : mains libres."
                        font.pixelSize: 13
                        color: UI.soft
                    }
                }
            }
        }
    }

    // A run of the conversion sentence in semibold ink. The texts are ours (digits and
    // words), so no markup can slip in; escaped all the same.
    function strong(run) {
        const safe = String(run).replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
        return "<span style=\"font-weight:600; color:" + UI.ink + "\">" + safe + "</span>"
    }
}
