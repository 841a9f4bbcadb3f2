import QtQuick
import Parlio.Look
import Parlio.Pages

// A meeting's report: the summary and the decisions as ruled lists, then the action items
// in two groups, the user's own and the participants', each a row to tick. "Pas encore de
// compte rendu." while there is none.
Column {
    id: report

    required property MeetingDetailModel detailState

    spacing: 24

    Text {
        visible: report.detailState.reportEmpty
        text: "Pas encore de compte rendu."
        font.pixelSize: 14
        color: UI.soft
    }

    Column {
        visible: report.detailState.summary.length > 0
        width: report.width
        spacing: 8

        Text { text: "Résumé"; font.pixelSize: 13; font.weight: Font.DemiBold; color: UI.soft }
        MeetingPlainList { objectName: "summaryList"; width: parent.width; items: report.detailState.summary }
    }

    Column {
        visible: report.detailState.decisions.length > 0
        width: report.width
        spacing: 8

        Text { text: "Décisions"; font.pixelSize: 13; font.weight: Font.DemiBold; color: UI.soft }
        MeetingPlainList { objectName: "decisionList"; width: parent.width; items: report.detailState.decisions }
    }

    Column {
        visible: report.detailState.userActions.length > 0 || report.detailState.otherActions.length > 0
        width: report.width
        spacing: 24

        MeetingActionGroup {
            objectName: "userActions"
            width: parent.width
            visible: actions.length > 0
            title: "Actions pour toi"
            actions: report.detailState.userActions
            onToggle: (index) => report.detailState.toggleAction(index)
        }
        MeetingActionGroup {
            objectName: "otherActions"
            width: parent.width
            visible: actions.length > 0
            title: "Actions des participants"
            actions: report.detailState.otherActions
            onToggle: (index) => report.detailState.toggleAction(index)
        }
    }
}
