import QtQuick
import QtQuick.Layouts
import Parlio.Look
import Parlio.Onboarding
import Parlio.Pages

// The snippets page: what a snippet is, the form that adds one, the user's snippets with a
// delete button each, and four ideas that fill the form. The list is read once when the
// page is made and stored after each change (SnippetsEditor); the hub gives the page its
// width, margins and scrolling.
Item {
    id: page

    // Width of the trigger column, in the form and in both lists.
    property real triggerWidth: 230
    // The page's state, for tests and previews.
    readonly property SnippetsEditor editor: snippetEditor

    implicitHeight: column.implicitHeight

    SnippetsEditor {
        id: snippetEditor
    }

    // A snippet deleted from the keyboard hands it to the one that takes its place, or to the
    // form when it was the last.
    RowKeyboard {
        id: rowKeyboard
        rows: snippetRows
        home: page
    }

    Column {
        id: column
        width: page.width
        spacing: 26

        ToolHeader {
            width: column.width
            title: "Snippets"
            lead: "Tu dis quelques mots, Nimbo écrit tout le texte. Même au milieu d'une phrase."
        }

        SnippetScene {
            objectName: "snippetScene"
            width: column.width
        }

        SnippetForm {
            width: column.width
            editor: snippetEditor
            triggerWidth: page.triggerWidth
        }

        ToolSection {
            objectName: "yourSnippets"
            width: column.width
            visible: snippetEditor.count > 0
            title: "Tes snippets"
            trailing: snippetEditor.countText

            Repeater {
                id: snippetRows
                model: snippetEditor.items
                onItemRemoved: (index, item) => rowKeyboard.rowLeaving(index, item)

                SnippetRow {
                    required property var modelData
                    width: column.width
                    triggerWidth: page.triggerWidth
                    quoted: modelData.quoted
                    text: modelData.text
                    maximumLines: 3
                    IconButton {
                        objectName: "deleteSnippet"
                        Layout.alignment: Qt.AlignBaseline
                        baselineOffset: 19
                        icon: "trash"
                        help: "Supprimer"
                        tabStop: true
                        onAction: snippetEditor.remove(modelData.id)
                    }
                }
            }
        }

        ToolSection {
            objectName: "ideas"
            width: column.width
            title: "Des idées à reprendre"

            Repeater {
                model: snippetEditor.ideas

                SnippetRow {
                    required property var modelData
                    required property int index
                    width: column.width
                    triggerWidth: page.triggerWidth
                    quoted: modelData.quoted
                    text: modelData.text
                    Rectangle {
                        id: takeIdea
                        objectName: "takeIdea"
                        Layout.alignment: Qt.AlignBaseline
                        baselineOffset: takeLabel.y + takeLabel.baselineOffset
                        implicitWidth: takeLabel.implicitWidth + 24
                        implicitHeight: 28
                        radius: 8
                        color: UI.tint(0.08)
                        activeFocusOnTab: true
                        Accessible.role: Accessible.Button
                        Accessible.name: takeLabel.text
                        Accessible.onPressAction: snippetEditor.takeIdea(index)
                        Keys.onPressed: event => {
                            if (Kit.pressesButton(event))
                                snippetEditor.takeIdea(index)
                        }
                        FocusRing {
                            controlRadius: takeIdea.radius
                        }
                        Text {
                            id: takeLabel
                            anchors.centerIn: parent
                            text: "Reprendre"
                            font.pixelSize: 12
                            font.weight: Font.DemiBold
                            color: UI.ink
                        }
                        MouseArea {
                            anchors.fill: parent
                            onClicked: snippetEditor.takeIdea(index)
                        }
                    }
                }
            }
        }
    }
}
