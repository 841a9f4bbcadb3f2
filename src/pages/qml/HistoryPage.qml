import QtQuick
import QtQuick.Layouts
import Parlio.Hub
import Parlio.Pages
import Parlio.Hub.Types
import Parlio.Look

// The history page: the dictations the store still keeps, newest first, with a search
// field; the rows drawn as one card. The page is as high as its content: the hub scrolls it.
//
// `store`: the history Store (the Store singleton, or a preview store).
Column {
    id: page

    property Store store: null

    spacing: 0

    HistoryModel {
        id: history
        store: page.store
    }

    ColumnLayout {
        width: page.width
        spacing: 8

        PageHeader {
            Layout.fillWidth: true
            title: HubTabText.title(HubTab.History)
            subtitle: HubTabText.subtitle(HubTab.History)
            trailing: LineField {
                objectName: "searchField"
                implicitWidth: 260
                implicitHeight: 34
                symbol: "magnifyingglass"
                pixelSize: 13
                placeholder: "Rechercher une dictée"
                inputName: "searchInput"
                onTextChanged: history.query = text
            }
        }
        Text {
            text: "Tes dictées s'effacent après 2 heures, audio compris. Tes chiffres, ton carnet et tes réunions restent."
            font.pixelSize: 12
            color: UI.faint
            Layout.fillWidth: true
            wrapMode: Text.Wrap
        }
        // What this run does not keep, and why (a folder refused); absent otherwise.
        Text {
            objectName: "keptAudioOff"
            visible: text.length > 0
            text: page.store ? page.store.keptAudioOff : ""
            textFormat: Text.PlainText
            font.pixelSize: 12
            color: UI.faint
            Layout.fillWidth: true
            wrapMode: Text.Wrap
        }
        Item { implicitHeight: 12 } // with the spacing, 20 below the note
    }

    Column {
        objectName: "emptyState"
        visible: history.count === 0
        spacing: 6

        Text {
            text: history.emptyTitle
            font.pixelSize: 18
            font.weight: Font.DemiBold
            color: UI.ink
        }
        Text {
            text: history.emptyLine
            font.pixelSize: 13
            color: UI.soft
        }
    }

    // A row deleted from the keyboard hands it to the row that takes its place.
    RowKeyboard {
        id: rowKeyboard
        rows: historyRows
        home: page
    }

    // Two hours of dictations make a short list: the rows are built at once, and kept while
    // their dictation stays listed (the model moves rows in and out one by one).
    Repeater {
        id: historyRows
        objectName: "historyRows"
        model: history
        onItemRemoved: (index, item) => rowKeyboard.rowLeaving(index, item)

        delegate: Item {
            id: entry

            required property int index
            required property string dictationId
            required property bool first
            required property bool last

            width: page.width
            implicitHeight: column.implicitHeight

            CardSlice {
                anchors.fill: parent
                first: entry.first
                last: entry.last
            }

            Column {
                id: column
                width: parent.width

                Rectangle {
                    visible: entry.index > 0
                    width: parent.width
                    height: 1
                    color: UI.tint(0.06)
                }
                DictationRow {
                    x: 20
                    width: parent.width - 40
                    store: page.store
                    dictationId: entry.dictationId
                    compact: false
                }
            }
        }
    }
}
