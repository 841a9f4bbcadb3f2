import QtQuick
import QtQuick.Layouts
import Parlio.Look
import Parlio.Account
import Parlio.Hub
import Parlio.Hub.Types

// The hub's sidebar: the tab rows in two groups (the second under "Outils"), then, at the
// foot, the notice of data Parlio could not write (only while there is one), the update card
// (only while an update waits), the today card and, only where the desktop shows no tray icon
// (whose menu holds it otherwise), "Quitter Parlio". The foot keeps its whole height at the
// bottom; the rows take the room above it and, when the window is too short for them all,
// scroll inside their own area, which ends above the first card: no card ever covers a row,
// and the foot (the only way to quit where there is no tray) never leaves the window. The
// foot leaves the rows at least two rows' room: where it would not, the notice's and the key
// points' texts are cut to the lines that fit (each shows whole in its tooltip). Only a window
// too short even for that, below the hub's smallest size, makes the whole sidebar scroll.
Rectangle {
    id: sidebar

    required property Store store
    // The selected HubTab.
    required property int tab
    property Account account: null
    // The update manager; null hides the update card.
    property UpdateStatus updater: null
    // Quitting where no tray icon shows; null offers nothing.
    property QuitOffer quitOffer: null
    // HubTab values, in row order.
    property list<int> main: SidebarTabs.main
    property list<int> tools: SidebarTabs.tools
    // Whether the rows scroll in their area (they do not all fit above the foot).
    readonly property bool rowsScroll: rowList.interactive
    // The key the sidebar tour points at now (a tab's raw value), empty while it shows
    // nothing: that row is kept whole in the rows' area, so the tour never points at a row
    // scrolled out of it.
    property string tourTarget: ""

    // A row was clicked: the caller's tab setter decides what follows.
    signal select(int tab)

    implicitWidth: 214
    width: 214
    color: UI.sidebar

    Flickable {
        id: whole
        objectName: "sidebarWhole"
        anchors.fill: parent
        anchors.leftMargin: 10
        anchors.rightMargin: 10
        // The desktop's title bar sits above the view, with its buttons: the rows start
        // right under it.
        anchors.topMargin: 18
        anchors.bottomMargin: 12
        contentWidth: width
        contentHeight: Math.max(height, column.implicitHeight)
        interactive: column.implicitHeight > height + 0.5
        boundsBehavior: Flickable.StopAtBounds
        clip: interactive

        // What Tab reaches above or below the part in sight is scrolled into it: a row
        // within the rows' area, then, when the whole sidebar scrolls, within the sidebar.
        Connections {
            target: whole.Window.window
            function onActiveFocusItemChanged() {
                const item = whole.Window.window.activeFocusItem
                Kit.revealFocused(item, rows, rowList)
                Kit.revealFocused(item, column, whole)
            }
        }

        ColumnLayout {
            id: column
            width: whole.width
            height: whole.contentHeight
            spacing: 2

            // Where the rows show: all of them when they fit above the foot, else the room
            // left to them.
            Item {
                id: rowSlot
                Layout.fillWidth: true
                readonly property real roomAboveFoot: whole.height - foot.implicitHeight - 2 * column.spacing
                readonly property real leastRoom: 2 * 30 + rows.spacing
                implicitHeight: Math.min(rows.implicitHeight, Math.max(leastRoom, roomAboveFoot))

                // The rows' scrolling area reaches past the slot by the focus ring's width, to the
                // sides and above, and its rows end that far above its bottom when scrolled down:
                // the area cuts what scrolls out of it, and the ring of the row the keyboard is on
                // stays whole, the first and the last included. The rows stand where the slot is.
                Flickable {
                    id: rowList
                    objectName: "sidebarRows"
                    // FocusRing's reach outside its control.
                    readonly property real ringRoom: 3
                    x: -ringRoom
                    y: -ringRoom
                    width: rowSlot.width + 2 * ringRoom
                    height: rowSlot.height + ringRoom
                    contentWidth: width
                    interactive: rows.implicitHeight > rowSlot.height + 0.5
                    contentHeight: interactive ? rows.implicitHeight + 2 * ringRoom : height
                    boundsBehavior: Flickable.StopAtBounds
                    clip: interactive

                    function showTourRow() {
                        const row = sidebar.tourTarget.length > 0
                            ? Array.from(rows.children).find(item => item.objectName === "sidebarRow-" + sidebar.tourTarget)
                            : undefined
                        if (!row)
                            return
                        // The rows stand ringRoom below the area's top: at contentY the slot
                        // shows the rows from row.y == contentY.
                        let shown = contentY
                        if (row.y < shown)
                            shown = row.y
                        else if (row.y + row.height > shown + rowSlot.height)
                            shown = row.y + row.height - rowSlot.height
                        contentY = Math.max(0, Math.min(shown, contentHeight - height))
                    }
                    onHeightChanged: showTourRow()
                    onContentHeightChanged: showTourRow()
                    Connections {
                        target: sidebar
                        function onTourTargetChanged() { rowList.showTourRow() }
                    }

                    Column {
                        id: rows
                        x: rowList.ringRoom
                        y: rowList.ringRoom
                        width: rowSlot.width
                        spacing: 1

                        Repeater {
                            model: sidebar.main
                            SidebarRow {
                                required property int modelData
                                width: rows.width
                                tab: modelData
                                selected: sidebar.tab === modelData
                                onAction: sidebar.select(modelData)
                            }
                        }

                        Item {
                            width: rows.width
                            implicitHeight: groupLabel.implicitHeight + 14 + 4
                            Text {
                                id: groupLabel
                                x: 10
                                y: 14
                                width: parent.width - 20
                                text: "Outils"
                                font.pixelSize: 11
                                font.weight: Font.DemiBold
                                color: UI.faint
                            }
                        }

                        Repeater {
                            model: sidebar.tools
                            SidebarRow {
                                required property int modelData
                                width: rows.width
                                tab: modelData
                                selected: sidebar.tab === modelData
                                onAction: sidebar.select(modelData)
                            }
                        }
                    }
                }
            }

            Item {
                Layout.fillHeight: true
                Layout.minimumHeight: 0
            }

            ColumnLayout {
                id: foot
                Layout.fillWidth: true
                spacing: 2

                // The most the foot may take: all but the rows' least room.
                readonly property real room: whole.height - rowSlot.leastRoom - 2 * column.spacing
                // What it takes beside the notice's and the key points' texts.
                readonly property real heightBesideTexts: {
                    const parts = [noticeCard, updateCard, todayCard, quitRow].filter(part => part.visible)
                    return (noticeCard.visible ? noticeCard.heightBesideText + noticeCard.Layout.bottomMargin : 0)
                        + (updateCard.visible ? updateCard.heightBesideText + updateCard.Layout.bottomMargin : 0)
                        + todayCard.implicitHeight
                        + (quitRow.visible ? quitRow.implicitHeight + quitRow.Layout.topMargin : 0)
                        + spacing * Math.max(0, parts.length - 1)
                }
                // How far each of those texts may go, the same for all that are cut.
                readonly property real textCap: SidebarFoot.textCap(room - heightBesideTexts,
                    (noticeCard.visible ? [noticeCard.textHeight] : []).concat(updateCard.pointHeights),
                    Math.ceil(lineMetrics.height))

                FontMetrics {
                    id: lineMetrics
                    // As the notice and the key points.
                    font.pixelSize: 11
                }

                SaveNoticeCard {
                    id: noticeCard
                    objectName: "saveNoticeCard"
                    Layout.fillWidth: true
                    Layout.bottomMargin: 8
                    textRoom: foot.textCap
                }

                UpdateCard {
                    id: updateCard
                    objectName: "updateCard"
                    Layout.fillWidth: true
                    Layout.bottomMargin: 8
                    updater: sidebar.updater
                    pointRoom: foot.textCap
                }

                TodayCard {
                    id: todayCard
                    objectName: "todayCard"
                    Layout.fillWidth: true
                    store: sidebar.store
                    account: sidebar.account
                }

                SidebarQuitRow {
                    id: quitRow
                    Layout.fillWidth: true
                    Layout.topMargin: 6
                    visible: !!sidebar.quitOffer && sidebar.quitOffer.shown
                    onAction: sidebar.quitOffer.quit()
                }
            }
        }
    }

    Rectangle {
        anchors.right: parent.right
        width: 1
        height: parent.height
        color: UI.hairline
    }
}
