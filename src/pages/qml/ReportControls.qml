import QtQuick
import QtQuick.Layouts
import Parlio.Look
import Parlio.Pages

// The period picker, then the previous and next buttons around the period's title.
RowLayout {
    id: controls

    required property ReportFigures figures

    signal pick(string raw)
    signal step(int delta)

    spacing: 12

    PillPicker {
        objectName: "periods"
        tabStop: true
        selection: controls.figures.periodKey
        options: controls.figures.periodOptions
        onPick: value => controls.pick(value)
    }

    Item {
        Layout.fillWidth: true
        Layout.minimumWidth: 8
    }

    ReportStepButton {
        objectName: "previous"
        icon: "chevron.left"
        help: "Période précédente"
        enabled: controls.figures.canGoBack
        onAction: controls.step(-1)
    }

    // At its natural width (the longest range, "Du 30 décembre 2024 au 5 janvier 2025",
    // included) and never under 150: the chevrons stand clear of it.
    Column {
        Layout.minimumWidth: Math.max(150, titleText.implicitWidth, subtitleText.implicitWidth)
        Layout.preferredWidth: Layout.minimumWidth
        spacing: 1

        Text {
            id: titleText
            objectName: "title"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: controls.figures.title
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: UI.ink
            maximumLineCount: 1
        }
        Text {
            id: subtitleText
            objectName: "subtitle"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: controls.figures.subtitle
            font.pixelSize: 11
            color: UI.faint
            maximumLineCount: 1
        }
    }

    ReportStepButton {
        objectName: "next"
        icon: "chevron.right"
        help: "Période suivante"
        enabled: controls.figures.canGoForward
        onAction: controls.step(1)
    }
}
