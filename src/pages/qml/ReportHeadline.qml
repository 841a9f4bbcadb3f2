import QtQuick
import QtQuick.Layouts
import Parlio.Look
import Parlio.Pages

// The time saved over the period, counted up in large type, and what it stands for.
ColumnLayout {
    id: headline

    required property ReportFigures figures

    spacing: 4

    // A new period or offset makes a new figure, so the count starts again from zero.
    Repeater {
        model: [headline.figures.countKey]

        FigureText {
            objectName: "headline"
            Layout.fillWidth: true
            Layout.preferredHeight: implicitHeight
            text: headline.figures.headline(count.progress, headline.figures.saved)
            pixelSize: 84
            weight: Font.DemiBold
            letterSpacing: -2.5
            topColor: UI.ink
            bottomColor: UI.steel

            CountUp {
                id: count
                duration: 0.9
            }
        }
    }

    Text {
        objectName: "headlineTail"
        Layout.fillWidth: true
        text: headline.figures.headlineTail
        font.pixelSize: 19
        color: UI.soft
        wrapMode: Text.WordWrap
    }

    Text {
        Layout.fillWidth: true
        Layout.topMargin: 4
        text: "Estimation : 50 mots par minute au clavier."
        font.pixelSize: 12
        color: UI.faint
        wrapMode: Text.WordWrap
    }
}
