import QtQuick
import QtQuick.Controls
import Parlio.Look
import Parlio.Account
import Parlio.Hub
import Parlio.Hub.Types
import Parlio.Pages
import Parlio.Onboarding

// The hub: the sidebar on the left and, on the right, the page of the selected tab (or the
// accessibility-lost page while Accessibility is missing after the tutorial). Each change of
// tab, report or meeting detail builds a new page in a new scroll area that starts at the
// top; the previous page and its view state are dropped.
Item {
    id: view

    required property Store store
    // The meetings store (the MeetingStore singleton, or a preview store); null lists none.
    required property MeetingStore meetings
    required property HubNav nav
    // The sidebar tour; null while there is none.
    required property SidebarTour tour
    // The 2 s poll that re-reads Accessibility trust; null leaves the trust as first read.
    required property TrustPoll trustPoll
    // The tutorial's model; null counts as not running.
    property TutorialStatus onboarding: null
    property Account account: null
    property UpdateStatus updater: null
    // Quitting from the sidebar where no tray icon shows; null offers nothing.
    property QuitOffer quitOffer: null
    // The meeting controller (the MeetingController singleton, or a preview's own); null
    // while there is none.
    property MeetingController meetingController: null

    // What the page area shows; for tests and the screen generator.
    readonly property alias model: model
    readonly property Item page: pageArea.item ? pageArea.item.page : null

    implicitWidth: 900
    implicitHeight: 680

    HubViewModel {
        id: model
        nav: view.nav
        onboarding: view.onboarding
        tour: view.tour
    }

    Connections {
        target: view.trustPoll
        function onTick() { model.refreshTrust() }
    }

    Component.onCompleted: model.viewShown()
    Connections {
        target: view.Window.window
        function onVisibleChanged() {
            if (view.Window.window.visible)
                model.viewShown()
        }
    }

    Sidebar {
        id: sidebar
        height: view.height
        store: view.store
        tab: view.nav ? view.nav.tab : HubTab.Home
        account: view.account
        updater: view.updater
        quitOffer: view.quitOffer
        tourTarget: view.tour && view.tour.active ? view.tour.targetKey : ""
        // A tab chosen in the sidebar keeps the keyboard on its row when a key chose it; a
        // click leaves no page button holding it, so the new page takes none.
        onSelect: (tab) => model.selectTab(tab)
    }

    // Whether a key left the keyboard on a button of the page; the page's own changes can take
    // that button away before the hub replaces the page (the meeting detail goes as its back
    // link is pressed), and a click on what takes no focus (the week chart, a meeting card)
    // lets it go though the focus stays where Tab left it.
    KeyboardOnButton {
        id: pageKeyboard
        area: pageArea
    }

    Rectangle {
        id: content
        anchors.left: sidebar.right
        anchors.right: view.right
        height: view.height
        color: UI.bg

        // Compiled only when it shows, like the pages.
        Loader {
            id: trustPage
            objectName: "trustPage"
            anchors.fill: parent
            active: model.showsTrustPage
            source: "qrc:/qt/qml/Parlio/Account/TrustPage.qml"
        }

        Connections {
            target: trustPage.item
            function onLater() { model.putTrustOff() }
        }

        Loader {
            id: pageArea
            anchors.fill: parent
            active: !model.showsTrustPage
            sourceComponent: scrollPage
        }
    }

    Connections {
        target: model
        // A new key makes a new scroll area (and page); the same key keeps them. A page left
        // by a key on one of its buttons (a link, a card, a back link) leaves the keyboard in
        // the page area: it goes to the new page's first control, as the next Tab would.
        function onPageKeyChanged() {
            if (!pageArea.active)
                return
            const handOn = pageKeyboard.held
            pageArea.sourceComponent = null
            pageArea.sourceComponent = scrollPage
            if (handOn)
                Kit.focusFirstControl(pageArea.item)
        }
    }

    TourOverlay {
        id: tourOverlay
        anchors.fill: parent
        tour: view.tour
        bubbleWidth: 320
    }

    Component {
        id: scrollPage

        ScrollView {
            id: scroll
            objectName: "pageScroll"
            readonly property alias page: holder.item
            contentWidth: availableWidth
            contentHeight: holder.implicitHeight + 34 + 36
            clip: true
            opacity: Theme.frozen ? 1 : 0
            Component.onCompleted: opacity = 1
            Behavior on opacity {
                enabled: !Theme.frozen
                NumberAnimation { duration: 220; easing.type: Easing.OutQuad }
            }

            // Each page is its own file, compiled when it is first shown rather than with
            // the hub: a hub that has shown only its home page carries none of the other
            // pages' compiled views.
            Loader {
                id: holder
                x: 36
                y: 34
                width: scroll.availableWidth - 72
                Component.onCompleted: view.showPage(holder, model.page)
            }

            Binding {
                target: holder.item
                property: "escapeCloses"
                value: !tourOverlay.drawn
                when: holder.item !== null && holder.item.objectName === "reportPage"
            }

            Connections {
                target: holder.item
                ignoreUnknownSignals: true
                function onSelectTab(tab) { model.selectTab(tab) }
                function onOpenReport() { model.openReport() }
            }

            // A button of the page that Tab reaches below or above the part in sight (a
            // history row's) is scrolled into it, with a little room around it.
            Connections {
                target: scroll.Window.window
                function onActiveFocusItemChanged() {
                    Kit.revealFocused(scroll.Window.window.activeFocusItem, holder, scroll.contentItem)
                }
            }
        }
    }

    // Loads the page `page` (a HubViewModel.Page) into `loader`, handed its models.
    function showPage(loader, page) {
        const pages = "qrc:/qt/qml/Parlio/Pages/"
        switch (page) {
        case HubViewModel.Report:
            loader.setSource(pages + "ReportPage.qml",
                             { objectName: "reportPage", store: view.store, nav: view.nav })
            break
        case HubViewModel.History:
            loader.setSource(pages + "HistoryPage.qml", { objectName: "historyPage", store: view.store })
            break
        case HubViewModel.Notebook:
            loader.setSource(pages + "NotebookPage.qml", { objectName: "notebookPage", store: view.store })
            break
        case HubViewModel.Meetings:
            loader.setSource(pages + "MeetingsPage.qml",
                             { objectName: "meetingsPage", meetings: view.meetings, nav: view.nav,
                               controller: view.meetingController })
            break
        case HubViewModel.Command:
            loader.setSource("qrc:/qt/qml/Parlio/Onboarding/CommandSoonPage.qml", { objectName: "commandPage" })
            break
        case HubViewModel.Snippets:
            loader.setSource(pages + "SnippetsPage.qml", { objectName: "snippetsPage", triggerWidth: 230 })
            break
        case HubViewModel.Style:
            loader.setSource(pages + "StylePage.qml", { objectName: "stylePage" })
            break
        case HubViewModel.Dictionary:
            loader.setSource(pages + "DictionaryPage.qml", { objectName: "dictionaryPage" })
            break
        default:
            loader.setSource(pages + "HomePage.qml", { objectName: "homePage", store: view.store })
        }
    }
}
