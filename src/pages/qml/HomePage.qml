import QtQuick
import QtQuick.Layouts
import Parlio.Hub
import Parlio.Look
import Parlio.Pages

// The hub's first page: the mascot and the time saved since the beginning, today's six
// figures, then the week, the last dictations and the applications used most, in three,
// two or one column by the page's width. Every figure comes from `home`, read from the
// store; the page's only effects are its two navigation requests.
Item {
    id: page

    property Store store: null
    // "Tout voir": the hub selects that tab (a HubTab value).
    signal selectTab(int tab)
    // The week's link and chart: the hub opens the current week's report.
    signal openReport()

    readonly property int columns: home.columns(width > 0 ? width : 900)

    implicitWidth: 900
    implicitHeight: column.implicitHeight

    HomeFigures {
        id: home
        objectName: "home"
        store: page.store ?? null
    }

    ColumnLayout {
        id: column
        width: page.width
        spacing: 30

        HomeHero {
            Layout.fillWidth: true
            home: home
        }

        HomeTodayLine {
            Layout.fillWidth: true
            figures: home.today
        }

        // Three columns; two with the applications below, across; or one.
        GridLayout {
            id: sections
            objectName: "sections"
            Layout.fillWidth: true
            columns: page.columns
            columnSpacing: 36
            rowSpacing: page.columns === 1 ? 26 : 30

            readonly property real share: (width - columnSpacing * (columns - 1)) / columns

            HomeWeek {
                Layout.alignment: Qt.AlignTop
                Layout.fillWidth: true
                Layout.preferredWidth: sections.share
                home: home
                onOpenReport: page.openReport()
            }
            HomeRecent {
                Layout.alignment: Qt.AlignTop
                Layout.fillWidth: true
                Layout.preferredWidth: sections.share
                home: home
                store: page.store
                onSelectTab: tab => page.selectTab(tab)
            }
            HomeApps {
                Layout.alignment: Qt.AlignTop
                Layout.fillWidth: true
                Layout.columnSpan: page.columns === 2 ? 2 : 1
                Layout.preferredWidth: page.columns === 2 ? sections.width : sections.share
                apps: home.topApps
            }
        }
    }
}
