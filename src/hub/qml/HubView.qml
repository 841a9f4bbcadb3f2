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

    required property var store
    // The meetings store; null while meetings are not part of the application.
    required property var meetings
    required property var nav
    // The sidebar tour; null while there is none.
    required property var tour
    // The 2 s poll that re-reads Accessibility trust.
    required property var trustPoll
    // The tutorial's model (its `active` property); null counts as not running.
    property var onboarding: null
    property var account: null
    property var updater: null
    property var meetingController: null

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
        onSelect: (tab) => model.selectTab(tab)
    }

    Rectangle {
        id: content
        anchors.left: sidebar.right
        anchors.right: view.right
        height: view.height
        color: UI.bg

        Loader {
            objectName: "trustPage"
            anchors.fill: parent
            active: model.showsTrustPage
            sourceComponent: TrustPage {
                onLater: model.putTrustOff()
            }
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
        // A new key makes a new scroll area (and page); the same key keeps them.
        function onPageKeyChanged() {
            if (!pageArea.active)
                return
            pageArea.sourceComponent = null
            pageArea.sourceComponent = scrollPage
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

            Loader {
                id: holder
                x: 36
                y: 34
                width: scroll.availableWidth - 72
                sourceComponent: view.pageComponent(model.page)
            }
        }
    }

    function pageComponent(page) {
        switch (page) {
        case HubViewModel.Report: return reportPage
        case HubViewModel.History: return historyPage
        case HubViewModel.Notebook: return notebookPage
        case HubViewModel.Meetings: return meetingsPage
        case HubViewModel.Command: return commandPage
        case HubViewModel.Snippets: return snippetsPage
        case HubViewModel.Style: return stylePage
        case HubViewModel.Dictionary: return dictionaryPage
        default: return homePage
        }
    }

    Component {
        id: homePage
        HomePage {
            objectName: "homePage"
            store: view.store
            onSelectTab: (tab) => model.selectTab(tab)
            onOpenReport: model.openReport()
        }
    }
    Component {
        id: reportPage
        ReportPage {
            objectName: "reportPage"
            store: view.store
            nav: view.nav
            escapeCloses: !tourOverlay.drawn
        }
    }
    Component {
        id: historyPage
        HistoryPage {
            objectName: "historyPage"
            store: view.store
        }
    }
    Component {
        id: notebookPage
        NotebookPage {
            objectName: "notebookPage"
            store: view.store
        }
    }
    Component {
        id: meetingsPage
        MeetingsPage {
            objectName: "meetingsPage"
            meetings: view.meetings
            nav: view.nav
            controller: view.meetingController
        }
    }
    Component {
        id: commandPage
        CommandSoonPage {
            objectName: "commandPage"
        }
    }
    Component {
        id: snippetsPage
        SnippetsPage {
            objectName: "snippetsPage"
            triggerWidth: 230
        }
    }
    Component {
        id: stylePage
        StylePage {
            objectName: "stylePage"
        }
    }
    Component {
        id: dictionaryPage
        DictionaryPage {
            objectName: "dictionaryPage"
        }
    }
}
