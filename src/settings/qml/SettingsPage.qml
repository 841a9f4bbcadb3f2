import QtQuick
import QtQuick.Controls
import Parlio.Look
import Parlio.Account
import Parlio.Settings

// The settings window's whole content: the bar of section pills, a hairline, and the
// selected section in a scroll view. The page keeps one state for its whole life
// (`pageState`), which every section shows and edits; it refreshes what the system may
// have changed each time its window is shown and whenever the application becomes active.
//
// `initial` (a section's raw value, "general" … "about") names the section the page opens
// on; it is read once, when the page is made. `links` are where the general section's
// tutorial and tour buttons and the account pane's "Ouvrir Parlio" lead, as the window that
// makes the page has them; null leads nowhere.
Rectangle {
    id: root

    property string initial: "general"
    required property SettingsLinks links
    readonly property SettingsPageState pageState: SettingsPageState {
        initial: root.initial
    }

    implicitWidth: 860
    implicitHeight: 620
    color: UI.bg

    // One file per section, each given the page's state; the account section is the
    // account's own pane.
    readonly property var sections: ({
        "general": generalSection,
        "account": accountSection,
        "dictation": dictationSection,
        "shortcuts": shortcutsSection,
        "meetings": meetingsSection,
        "permissions": permissionsSection,
        "updates": updatesSection,
        "about": aboutSection
    })

    Connections {
        target: root.Window.window
        function onVisibleChanged() {
            if (root.Window.window.visible)
                root.pageState.refresh()
        }
        // A control of the section that Tab reaches is scrolled into sight.
        function onActiveFocusItemChanged() {
            Kit.revealFocused(root.Window.window.activeFocusItem, sectionHolder, scroller)
        }
    }

    Row {
        id: sectionBar
        objectName: "sectionBar"
        anchors.horizontalCenter: parent.horizontalCenter
        // Right under the window's title bar, which the desktop draws above the page.
        y: 10
        spacing: 6

        Repeater {
            model: root.pageState.pills

            SettingsSectionPill {
                required property var modelData

                objectName: "pill_" + modelData.section
                symbol: modelData.symbol
                title: modelData.title
                selected: root.pageState.section === modelData.section
                onChosen: root.pageState.choose(modelData.section)
            }
        }
    }

    Rectangle {
        id: separator
        anchors.top: sectionBar.bottom
        anchors.topMargin: 10
        width: parent.width
        height: 1
        color: UI.tint(0.06)
    }

    Flickable {
        id: scroller
        objectName: "sectionScroller"
        anchors.top: separator.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        clip: true
        contentWidth: width
        contentHeight: sectionHolder.height + 48
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        Loader {
            id: sectionHolder
            objectName: "sectionHolder"
            x: 24
            y: 24
            width: scroller.width - 48
            sourceComponent: root.sections[root.pageState.section]
        }
    }

    Component {
        id: generalSection
        SettingsGeneralSection { page: root.pageState; links: root.links; width: sectionHolder.width }
    }
    Component {
        id: accountSection
        AccountSettingsPane {
            account: Account
            width: sectionHolder.width
            onMainWindowRequested: {
                if (root.links)
                    root.links.showHubWindow()
            }
        }
    }
    Component {
        id: dictationSection
        SettingsDictationSection { page: root.pageState; width: sectionHolder.width }
    }
    Component {
        id: shortcutsSection
        SettingsShortcutsSection { page: root.pageState; width: sectionHolder.width }
    }
    Component {
        id: meetingsSection
        SettingsMeetingsSection { page: root.pageState; width: sectionHolder.width }
    }
    Component {
        id: permissionsSection
        SettingsPermissionsSection { page: root.pageState; width: sectionHolder.width }
    }
    // The updates section is a column of rows; the page puts it in a card.
    Component {
        id: updatesSection
        Card {
            width: sectionHolder.width
            padding: 0
            SettingsUpdatesSection { page: root.pageState }
        }
    }
    Component {
        id: aboutSection
        SettingsAboutSection { page: root.pageState; width: sectionHolder.width }
    }
}
