import QtQuick
import Parlio.Hub
import Parlio.Hub.Types
import Parlio.Look
import Parlio.Pages

// The notebook page: the dictations that arrived while no text field had the focus, newest
// first, each on the history's dictation row, the rows drawn together as one card; or, when
// there are none, a card saying the notebook is empty. It follows the store as it changes.
Item {
    id: page

    // The history Store (the Store singleton, or a preview store).
    property Store store: null
    // The page's list, for tests and previews.
    readonly property NotebookEntries entries: notebookEntries

    implicitHeight: column.implicitHeight

    NotebookEntries {
        id: notebookEntries
        store: page.store
    }

    // A note deleted from the keyboard hands it to the note that takes its place.
    RowKeyboard {
        id: rowKeyboard
        rows: noteRows
        home: page
    }

    Column {
        id: column
        width: page.width

        PageHeader {
            width: column.width
            title: HubTabText.title(HubTab.Notebook)
            subtitle: HubTabText.subtitle(HubTab.Notebook)
        }

        Column {
            topPadding: 20
            width: column.width
            spacing: 6

            Text {
                text: "Une idée ? Dicte-la, où que tu sois"
                font.pixelSize: 18
                font.weight: Font.DemiBold
                color: UI.ink
            }
            Text {
                width: parent.width
                text: "Quand aucun champ de texte n'est ouvert (bureau, gestionnaire de fichiers, vidéo…), ta dictée arrive ici et elle est copiée : tu n'as plus qu'à la coller où tu veux."
                font.pixelSize: 13
                color: UI.soft
                wrapMode: Text.WordWrap
            }
        }

        Item {
            width: column.width
            height: 20
        }

        Card {
            objectName: "emptyNotebook"
            visible: notebookEntries.count === 0
            width: column.width
            padding: 20
            Text {
                text: "Ton carnet est vide."
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: 13
                color: UI.soft
            }
        }

        Repeater {
            id: noteRows
            model: notebookEntries
            onItemRemoved: (index, item) => rowKeyboard.rowLeaving(index, item)

            Item {
                id: block
                required property string dictationId
                required property bool first
                required property bool last
                objectName: "notebookEntry"
                width: column.width
                implicitHeight: blockColumn.implicitHeight
                height: implicitHeight

                CardSlice {
                    anchors.fill: parent
                    first: block.first
                    last: block.last
                }
                Column {
                    id: blockColumn
                    width: parent.width

                    Rectangle {
                        objectName: "divider"
                        visible: !block.first
                        width: parent.width
                        height: 1
                        color: UI.tint(0.06)
                    }
                    DictationRow {
                        x: 20
                        width: parent.width - 40
                        store: page.store
                        dictationId: block.dictationId
                        compact: false
                    }
                }
            }
        }
    }
}
