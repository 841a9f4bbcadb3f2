import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Parlio.Hub
import Parlio.Pages
import Parlio.Look

// One dictation of a list: application icon, text (or, for a failed or cancelled one, its
// failure line with the recover button), the meta line with time, application, word count
// and badges, then the play, copy and delete buttons. Tab stops on the recover button and on
// each of the buttons at the end, in reading order; Space and Return press the one it is on,
// which then draws as under the pointer.
//
//     DictationRow { store: Store; dictationId: model.dictationId; compact: false; width: … }
//
// Properties:
// - `store`: the history Store that holds the dictation (the Store singleton, or a preview).
// - `dictationId`: the dictation's id, as its UUID text (HistoryModel's `dictationId` role).
// - `compact`: the home page's form: 8-point margins, the text on one line, no delete button.
// The row keeps its own passing states (copy check mark, recovery) while it exists, so keep
// one row per dictation (a ListView delegate keyed by the model's rows does).
// Put it on a CardSlice to draw a list as one card.
Item {
    id: row

    property Store store: null
    property string dictationId
    property bool compact: false

    // The row's model (state and actions), for tests and the pages.
    readonly property DictationRowModel rowState: rowModel

    implicitHeight: layout.implicitHeight + 2 * (compact ? 8 : 14)
    implicitWidth: 400

    DictationRowModel {
        id: rowModel
        store: row.store
        dictationId: row.dictationId
    }

    RowLayout {
        id: layout
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.topMargin: row.compact ? 8 : 14
        spacing: 14

        AppIcon {
            objectName: "appIcon"
            Layout.alignment: Qt.AlignTop
            path: rowModel.appPath
            size: 26

            HoverHandler { id: iconHover }
            PlainToolTip {
                text: rowModel.appName
                visible: iconHover.hovered && rowModel.appName.length > 0
                delay: 600
            }
        }

        // A column, not a layout: its texts' heights follow the width it is given (wrapped
        // lines), which a positioner takes in when they change and a layout, busy laying
        // out, would not.
        Column {
            Layout.alignment: Qt.AlignTop
            Layout.fillWidth: true
            spacing: 4

            // Selectable text of a normal dictation, wrapped.
            TextEdit {
                objectName: "text"
                visible: !rowModel.failed && !row.compact
                width: parent.width
                // What was dictated, shown as written whatever it holds.
                textFormat: TextEdit.PlainText
                text: rowModel.text
                readOnly: true
                selectByMouse: true
                wrapMode: TextEdit.Wrap
                font.pixelSize: 13
                color: UI.ink
                selectionColor: UI.accent
                selectedTextColor: UI.onAccent
            }
            // The compact form: one line, cut with an ellipsis, and selectable all the same:
            // a transparent editor over the cut line takes the pointer and draws the
            // selection (the selected letters on the highlight, which covers the ellipsis).
            Item {
                visible: !rowModel.failed && row.compact
                width: parent.width
                implicitHeight: compactLine.implicitHeight
                clip: true

                Text {
                    id: compactLine
                    objectName: "compactLine"
                    width: parent.width
                    textFormat: Text.PlainText
                    text: rowModel.text
                    maximumLineCount: 1
                    elide: Text.ElideRight
                    font.pixelSize: 13
                    color: UI.ink
                    // The editor above reads the whole text out.
                    Accessible.ignored: true
                }
                TextEdit {
                    objectName: "compactText"
                    width: parent.width
                    textFormat: TextEdit.PlainText
                    text: rowModel.text
                    readOnly: true
                    selectByMouse: true
                    wrapMode: TextEdit.NoWrap
                    font.pixelSize: 13
                    color: "transparent"
                    selectionColor: UI.accent
                    selectedTextColor: UI.onAccent
                }
            }

            // The failure's sentence takes the width it needs and the recover button follows
            // it 8 further; only when both would not fit does the sentence wrap (in the list)
            // or get cut (compact form), so that the button stays beside it within the row.
            Item {
                id: failureLine
                objectName: "failureLine"
                visible: rowModel.failed
                width: parent.width
                implicitHeight: Math.max(message.height, recoverButton.visible ? recoverButton.height : 0)

                readonly property real buttonSpace: recoverButton.visible ? recoverButton.width + 8 : 0

                // The sentence's width on one line, measured apart: a wrapped text's own
                // implicit width follows the width it was last given.
                TextMetrics {
                    id: messageMetrics
                    font: message.font
                    text: message.text
                }

                Text {
                    id: message
                    objectName: "message"
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.max(0, Math.min(Math.ceil(messageMetrics.advanceWidth) + 1,
                                                failureLine.width - failureLine.buttonSpace))
                    textFormat: Text.PlainText
                    text: rowModel.message
                    font.pixelSize: 13
                    color: UI.soft
                    wrapMode: row.compact ? Text.NoWrap : Text.Wrap
                    maximumLineCount: row.compact ? 1 : 1000
                    elide: row.compact ? Text.ElideRight : Text.ElideNone
                }
                Text {
                    id: recoverButton
                    objectName: "recoverButton"
                    anchors.verticalCenter: parent.verticalCenter
                    x: message.width + 8
                    visible: rowModel.canRecover
                    text: rowModel.recoverLabel
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                    font.underline: true
                    color: UI.accentText
                    opacity: rowModel.recovering ? 0.6 : 1
                    activeFocusOnTab: true

                    Keys.onPressed: event => {
                        if (Kit.pressesButton(event) && !rowModel.recovering)
                            rowModel.recover()
                    }

                    Accessible.role: Accessible.Button
                    Accessible.name: text
                    Accessible.onPressAction: if (!rowModel.recovering) rowModel.recover()

                    FocusRing {
                        controlRadius: 4
                    }

                    MouseArea {
                        anchors.fill: parent
                        enabled: !rowModel.recovering
                        cursorShape: Qt.PointingHandCursor
                        onClicked: rowModel.recover()
                    }
                }
            }

            Row {
                objectName: "metaLine"
                spacing: 6

                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: rowModel.time
                    font.pixelSize: 11
                    color: UI.faint
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: rowModel.appName.length > 0
                    text: "·"
                    font.pixelSize: 11
                    color: UI.faint
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: rowModel.appName.length > 0
                    textFormat: Text.PlainText
                    text: rowModel.appName
                    font.pixelSize: 11
                    color: UI.faint
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: rowModel.words.length > 0
                    text: "·"
                    font.pixelSize: 11
                    color: UI.faint
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: rowModel.words.length > 0
                    text: rowModel.words
                    font.pixelSize: 11
                    color: UI.faint
                }
                DictationBadge {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: rowModel.transformBadge
                    text: "Transform"
                    textColor: UI.soft
                    color: UI.tint(0.1)
                }
                DictationBadge {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: rowModel.noteBadge
                    text: "Carnet"
                    textColor: UI.soft
                    color: UI.tint(0.1)
                }
                DictationBadge {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: rowModel.translatedBadge.length > 0
                    text: rowModel.translatedBadge
                    textColor: UI.onAccent
                    color: UI.accent
                }
            }
        }

        PlayButton {
            objectName: "playButton"
            tabStop: true
            Layout.alignment: Qt.AlignTop
            visible: rowModel.canPlay
            playing: rowModel.playing
            onAction: rowModel.togglePlay()
        }
        IconButton {
            objectName: "copyButton"
            tabStop: true
            Layout.alignment: Qt.AlignTop
            visible: rowModel.canCopy
            icon: rowModel.copied ? "checkmark" : "doc.on.doc"
            help: "Copier"
            onAction: rowModel.copy()
        }
        IconButton {
            objectName: "deleteButton"
            tabStop: true
            Layout.alignment: Qt.AlignTop
            visible: !row.compact
            icon: "trash"
            help: "Supprimer"
            onAction: rowModel.remove()
        }
    }
}
