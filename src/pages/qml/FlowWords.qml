import QtQuick
import QtQuick.Controls
import Parlio.Look

// The words of the dictionary as removable chips, five to a row in order (the rows do not
// depend on the chips' widths). `rows`: a list of lists of words (DictionaryModel.rows);
// remove(word) is emitted by a chip's cross. Give it a width: no row is wider. A row whose
// chips would not fit cuts its longest words to one common width, with an ellipsis and the
// whole word in a tooltip; the shorter ones stay whole. Tab stops on each chip; Space or
// Return takes its word out as the cross does, and the keyboard goes on to the chip that
// takes its place (the new last one when it was the last; the first control of `home` when
// no chip is left).
Column {
    id: flow

    property var rows: []
    // Where the keyboard goes when the keyboard took the last word out.
    property Item home: null

    signal remove(string word)

    // The place, counted over all rows, of the chip whose word the keyboard took out, until
    // the chips made anew give the keyboard to the one there; -1 otherwise.
    property int keyboardPlace: -1
    readonly property int wordCount: rows.reduce((sum, row) => sum + row.length, 0)
    // The last word gone, no chip is left to take the keyboard, nor is a later one owed it.
    onWordCountChanged: {
        if (wordCount > 0 || keyboardPlace < 0)
            return
        keyboardPlace = -1
        Kit.focusFirstControl(flow.home)
    }

    function removeByKeyboard(word, place) {
        keyboardPlace = place
        remove(word)
    }
    // A chip made anew at the place the keyboard left takes the keyboard.
    function claimKeyboard(chip) {
        if (keyboardPlace < 0 || chip.place !== Math.min(keyboardPlace, wordCount - 1))
            return
        keyboardPlace = -1
        chip.forceActiveFocus(Qt.TabFocusReason)
    }

    // What a chip holds besides its word: 12 of padding each side, the cross (9) and the
    // 6 between them.
    readonly property real chipFrame: 24 + 6 + 9
    // A cut chip keeps at least a letter or two and its ellipsis.
    readonly property real narrowestChip: chipFrame + 24
    readonly property real chipSpacing: 8

    spacing: 10

    FontMetrics {
        id: wordMetrics
        font.pixelSize: 13
        font.weight: Font.Medium
    }

    // A chip's width with its whole word. Reads the metrics' font first, so that a binding
    // calling it follows the font (a method's result alone does not).
    function naturalWidth(word) {
        const font = wordMetrics.font
        return Math.ceil(wordMetrics.advanceWidth(word)) + 1 + chipFrame
    }

    // The widest a chip of `words` may be for the row to fit in `available`: no limit when
    // every chip fits whole; otherwise the share left to the chips that do not, after the
    // narrower ones have taken their own width.
    function widestChip(words, available) {
        const widths = words.map(naturalWidth).sort((a, b) => a - b)
        let room = available - chipSpacing * Math.max(0, widths.length - 1)
        for (let i = 0; i < widths.length; ++i) {
            const share = room / (widths.length - i)
            if (widths[i] > share)
                return Math.max(narrowestChip, Math.floor(share))
            room -= widths[i]
        }
        return Number.MAX_VALUE
    }

    Repeater {
        model: flow.rows

        Row {
            id: wordRow

            required property var modelData
            required property int index
            readonly property real widest: flow.widestChip(modelData, flow.width)
            // The place of the row's first chip, counted over all rows.
            readonly property int firstPlace: flow.rows.slice(0, index).reduce((sum, row) => sum + row.length, 0)

            objectName: "wordRow"
            spacing: flow.chipSpacing

            Repeater {
                model: wordRow.modelData

                Rectangle {
                    id: chip

                    required property string modelData
                    required property int index
                    readonly property int place: wordRow.firstPlace + index

                    objectName: "chip"
                    width: Math.min(flow.naturalWidth(modelData), wordRow.widest)
                    implicitHeight: chipRow.implicitHeight + 14
                    radius: height / 2
                    color: UI.tint(0.09)
                    activeFocusOnTab: true

                    Keys.onPressed: event => {
                        if (Kit.pressesButton(event))
                            flow.removeByKeyboard(chip.modelData, chip.place)
                    }
                    Component.onCompleted: flow.claimKeyboard(chip)

                    FocusRing {
                        controlRadius: chip.height / 2
                    }

                    Row {
                        id: chipRow
                        x: 12
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 6

                        Text {
                            id: word
                            objectName: "word"
                            anchors.verticalCenter: parent.verticalCenter
                            width: chip.width - flow.chipFrame
                            textFormat: Text.PlainText
                            text: chip.modelData
                            elide: Text.ElideRight
                            font.pixelSize: 13
                            font.weight: Font.Medium
                            color: UI.ink
                        }
                        Symbol {
                            objectName: "removeWord"
                            anchors.verticalCenter: parent.verticalCenter
                            name: "xmark"
                            size: 9
                            color: UI.soft

                            MouseArea {
                                anchors.fill: parent
                                anchors.margins: -4
                                cursorShape: Qt.PointingHandCursor
                                onClicked: flow.remove(chip.modelData)
                            }
                        }
                    }

                    HoverHandler { id: chipHover }
                    PlainToolTip {
                        text: chip.modelData
                        visible: chipHover.hovered && word.truncated
                        delay: 600
                    }
                }
            }
        }
    }
}
