import QtQuick
import QtQuick.Layouts
import Parlio.Hub
import Parlio.Look
import Parlio.Pages

// The report of time saved for a day, week, month or year, shown by the hub in place of the
// home page while its navigation names a report. Everything comes from `figures`, rebuilt
// from the store's shown statistics and the navigation's period and offset; the page writes
// only the navigation's `report` and `reportOffset`.
Item {
    id: page

    property Store store: null
    // The hub's navigation state: `report` (a ReportPeriod value, -1 for none) and
    // `reportOffset` (0 for the current period, negative for earlier ones).
    property HubNav nav: null

    implicitWidth: 720
    implicitHeight: column.implicitHeight

    // No report open: the hub shows the home page again. The offset is kept.
    function close() {
        if (nav)
            nav.report = -1
    }
    function pick(raw) {
        if (!nav)
            return
        nav.report = figures.periodOf(raw)
        nav.reportOffset = 0
    }
    function step(delta) {
        if (nav)
            nav.reportOffset = nav.reportOffset + delta
    }

    ReportFigures {
        id: figures
        objectName: "figures"
        store: page.store ?? null
        period: page.nav ? page.nav.report : undefined
        offset: page.nav ? page.nav.reportOffset : 0
    }

    // Whether Escape closes the report; the hub turns it off while something in front of
    // the page (the sidebar tour's bubble) owns the key, so that only one shortcut holds it.
    property bool escapeCloses: true

    Shortcut {
        sequences: [StandardKey.Cancel]
        enabled: page.escapeCloses
        onActivated: page.close()
    }

    ColumnLayout {
        id: column
        width: page.width
        spacing: 28

        ReportBackButton {
            onClicked: page.close()
        }

        ReportControls {
            Layout.fillWidth: true
            figures: figures
            onPick: raw => page.pick(raw)
            onStep: delta => page.step(delta)
        }

        ReportEmpty {
            visible: figures.empty
            Layout.fillWidth: true
            Layout.topMargin: 24
            title: figures.emptyTitle
            hint: figures.emptyHint
        }

        ReportHeadline {
            visible: !figures.empty
            Layout.fillWidth: true
            figures: figures
        }

        ReportChart {
            visible: !figures.empty
            Layout.fillWidth: true
            figures: figures
        }

        ReportTotals {
            visible: !figures.empty
            Layout.fillWidth: true
            rows: figures.totals
        }
    }
}
