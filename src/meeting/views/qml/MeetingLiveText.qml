import QtQuick
import Parlio.Look
import Parlio.Meeting

// The unfolded bar's live text: the lines heard so far (time, speaker, text), newest at the
// bottom and scrolled into view, with the issue under them; or, before any line, a note on
// what to expect. Every received text is shown as written.
Item {
    id: live

    property QtObject controller: null

    readonly property var lines: controller ? controller.liveLines : []
    readonly property string issue: controller ? controller.liveIssue : ""
    readonly property bool liveOn: controller ? controller.liveOn : false
    readonly property bool overflowing: MeetingPanelText.overflowing(column.implicitHeight, flick.height)
    readonly property bool animated: !Theme.frozen && !Motion.reduced
    readonly property color cream: Flavor.cream

    // "off", "listening", "issue" or "lines".
    readonly property string state_: lines.length > 0 ? "lines"
        : !liveOn ? "off" : issue.length === 0 ? "listening" : "issue"

    Column {
        objectName: "liveNote"
        visible: live.state_ !== "lines"
        anchors.centerIn: parent
        width: parent.width - 40
        spacing: 4
        Text {
            objectName: "noteTitle"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            text: live.state_ === "off" ? "Texte en direct coupé"
                : live.state_ === "issue" ? live.issue : "J'écoute…"
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: Qt.rgba(live.cream.r, live.cream.g, live.cream.b, 0.9)
        }
        Text {
            objectName: "noteBody"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: live.state_ === "off" ? "Tu peux l'allumer dans Réglages › Réunions."
                : live.state_ === "issue" ? "Le compte rendu sera quand même rédigé à la fin."
                : "Le texte arrive toutes les 20 à 30 secondes, tant que ce panneau reste ouvert."
            font.pixelSize: 11
            color: Qt.rgba(live.cream.r, live.cream.g, live.cream.b, 0.62)
        }
    }

    Flickable {
        id: flick
        objectName: "liveList"
        visible: live.state_ === "lines"
        width: parent.width
        height: parent.height - (issueLine.visible ? issueLine.height : 0)
        contentWidth: width
        contentHeight: column.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        property bool placed: false

        // The list fades into the panel line by line (the software renderer has no masks),
        // by where each line's middle shows: at the top only once the lines overflow (hidden
        // in the first 14 points, fading in over the next 42), and over the last 11 points
        // at the bottom.
        function fadeLines() {
            for (let i = 0; i < column.children.length; ++i) {
                const row = column.children[i]
                const middle = row.y + row.height / 2 - contentY
                const top = live.overflowing ? Math.max(0, Math.min(1, (middle - 14) / 42)) : 1
                const bottom = Math.max(0, Math.min(1, (height - middle) / 11))
                row.opacity = Math.min(top, bottom)
            }
        }
        onContentYChanged: fadeLines()
        Connections {
            target: live
            function onOverflowingChanged() { flick.fadeLines() }
        }

        function scrollToEnd() {
            const end = Math.max(0, contentHeight - height)
            if (placed && live.animated) {
                scroller.to = end
                scroller.restart()
            } else {
                scroller.stop()
                contentY = end
            }
            placed = visible
        }
        onContentHeightChanged: scrollSoon.restart()
        onHeightChanged: scrollSoon.restart()
        onVisibleChanged: {
            placed = false
            if (visible)
                scrollSoon.restart()
        }

        // Once the lines are laid out.
        Timer {
            id: scrollSoon
            interval: 0
            onTriggered: {
                flick.scrollToEnd()
                flick.fadeLines()
            }
        }

        NumberAnimation {
            id: scroller
            target: flick
            property: "contentY"
            duration: 200
            easing.type: Easing.OutQuad
        }

        Column {
            id: column
            width: flick.width
            topPadding: 18
            bottomPadding: 8
            leftPadding: 14
            rightPadding: 14
            spacing: 8

            Repeater {
                model: live.lines

                Item {
                    id: row
                    required property var modelData

                    objectName: "liveLine"
                    width: parent ? parent.width - 28 : 0
                    height: Math.max(said.height, time.y + time.height, who.y + who.height)

                    // The times line up digit under digit.
                    TabularFigures {
                        id: time
                        objectName: "lineTime"
                        y: said.baselineOffset - baselineOffset
                        width: 30
                        text: MeetingPanelText.lineTime(row.modelData.t)
                        pixelSize: 10
                        color: UI.faint
                    }
                    Text {
                        id: who
                        objectName: "lineWho"
                        x: 38
                        y: said.baselineOffset - baselineOffset
                        width: 72
                        elide: Text.ElideRight
                        textFormat: Text.PlainText
                        text: row.modelData.who
                        font.pixelSize: 11
                        font.weight: Font.DemiBold
                        color: row.modelData.who === "Toi" ? UI.accentText : UI.ramune
                    }
                    Text {
                        id: said
                        objectName: "lineText"
                        x: 118
                        width: row.width - x
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        text: row.modelData.text
                        font.pixelSize: 12
                        color: Flavor.cream
                    }
                }
            }
            Item {
                objectName: "fin"
                width: 1
                height: 4
            }
        }
    }

    Text {
        id: issueLine
        objectName: "issueLine"
        visible: live.state_ === "lines" && live.issue.length > 0
        anchors.bottom: parent.bottom
        width: parent.width
        leftPadding: 14
        rightPadding: 14
        bottomPadding: 10
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        text: live.issue
        font.pixelSize: 11
        font.weight: Font.Medium
        color: Qt.rgba(live.cream.r, live.cream.g, live.cream.b, 0.78)
    }
}
