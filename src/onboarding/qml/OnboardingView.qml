import QtQuick
import QtQuick.Controls
import Parlio.Look
import Parlio.Account
import Parlio.Onboarding

// The tutorial page shown in the main window while the tutorial is active: four progress
// dots, the current step's page (scene, title, help and the step's own block) sliding in
// from the side it comes from, and a bottom bar with "Retour", "Passer" and the primary
// button. It draws `onboarding` and forwards the user's actions to it.
Rectangle {
    id: view

    required property Onboarding onboarding
    // Whether the practice field of step 1 has the keyboard focus.
    property bool practiceFocused: false

    implicitWidth: 900
    implicitHeight: 720
    color: UI.bg

    TutorialPage {
        id: page
        onboarding: view.onboarding
        fieldFocused: view.practiceFocused
    }

    function toneColor(tone) {
        switch (tone) {
        case TutorialPage.Soft: return UI.soft
        case TutorialPage.Matcha: return UI.matcha
        case TutorialPage.Yuzu: return UI.yuzu
        case TutorialPage.AccentText: return UI.accentText
        case TutorialPage.CardStroke: return UI.cardStroke
        default: return UI.faint
        }
    }

    Component.onCompleted: view.onboarding.start()

    Connections {
        target: view.onboarding
        function onStepChanged() {
            // Each step is read from its top.
            stepScroll.contentY = 0
            stack.replace(null, stepPage, {step: view.onboarding.step},
                          (Theme.frozen || Motion.reduced) ? StackView.Immediate : StackView.Transition)
            // The new step's title and help, said at once by the screen reader of the
            // window the user works in; previews never speak.
            if (!view.onboarding.preview && view.Window.active)
                stepNotice.say(page.announcement)
            if (view.onboarding.step === 1)
                focusLater.restart()
        }
        function onPracticeStateChanged() {
            if (view.onboarding.practice === Onboarding.Done)
                unfocusLater.restart()
            view.followStepBlock()
        }
        function onAccessChanged() { view.followStepBlock() }
        function onOpenedTrustChanged() { view.followStepBlock() }
        function onPillShownChanged() { view.followStepBlock() }
        function onPracticeTextChanged() { view.followStepBlock() }
    }

    // A control that hides while it has the keyboard (« Retour » on the first step, the pill's
    // button once the pill shows) would keep it, unseen, and take Return from the primary
    // button: the keyboard goes on to the primary button, with its ring.
    function keepKeyboardFrom(control) {
        if (!control.visible && control.activeFocus)
            primary.forceActiveFocus(Qt.TabFocusReason)
    }

    // What the step's block shows has changed: in a scrolled step, its bottom comes into
    // sight, now and as the block grows.
    function followStepBlock() {
        const shown = stack.currentItem
        if (!shown)
            return
        shown.followBlock = true
        Qt.callLater(shown.revealBlock)
    }

    // Entering the practice step puts the cursor in the field, and the field in sight; an
    // achieved practice hands the Return key back to "Continuer".
    Timer {
        id: focusLater
        interval: 400
        onTriggered: {
            view.practiceFocused = true
            view.followStepBlock()
        }
    }
    Timer {
        id: unfocusLater
        interval: 300
        onTriggered: view.practiceFocused = false
    }

    ScreenReaderNotice {
        id: stepNotice
        objectName: "stepNotice"
        Accessible.role: Accessible.AlertMessage
        Accessible.name: text
    }

    Shortcut {
        sequence: "Escape"
        // Not once the page is closing: it fades out over the hub.
        enabled: view.enabled
        onActivated: page.skip()
    }

    Row {
        id: dots
        objectName: "dots"
        anchors.top: parent.top
        anchors.topMargin: 40
        anchors.horizontalCenter: parent.horizontalCenter
        height: 20
        spacing: 7

        Accessible.role: Accessible.StaticText
        Accessible.name: page.dotsLabel

        Repeater {
            model: 4
            Rectangle {
                required property int index
                anchors.verticalCenter: parent.verticalCenter
                width: index === view.onboarding.step ? 22 : 7
                height: 7
                radius: 3.5
                color: index === view.onboarding.step ? UI.accentText
                     : index < view.onboarding.step ? UI.tint(0.45) : UI.tint(0.18)
                Behavior on width {
                    enabled: !Theme.frozen && !Motion.reduced
                    SpringAnimation { spring: 5; damping: 0.5 }
                }
            }
        }
    }

    // The steps' area, between the dots and the bottom bar. A step taller than the area (in
    // the window a small screen leaves, with a long name or a long take) scrolls there instead
    // of running under the bottom bar. The area spans the window's width: a picture wider than
    // the page and the sideways slide between steps are not cut where it clips.
    Flickable {
        id: stepScroll
        objectName: "stepScroll"
        anchors.top: dots.bottom
        anchors.bottom: bottomBar.top
        anchors.topMargin: 10
        anchors.bottomMargin: 10
        anchors.left: parent.left
        anchors.right: parent.right
        contentWidth: width
        contentHeight: stack.height
        interactive: contentHeight > height + 0.5
        clip: interactive
        boundsBehavior: Flickable.StopAtBounds

        // A control of the step that Tab reaches (the practice field, the pill's button) is
        // scrolled into sight.
        Connections {
            target: view.Window.window
            function onActiveFocusItemChanged() {
                Kit.revealFocused(view.Window.window.activeFocusItem, stack, stepScroll)
            }
        }

        StackView {
            id: stack
            objectName: "stepPages"
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(680, view.width - 96)
            // The area's height, or the current step's when it needs more.
            height: Math.max(stepScroll.height, currentItem ? currentItem.implicitHeight : 0)
            clip: false

            initialItem: stepPage
            Component.onCompleted: stack.currentItem.step = view.onboarding.step

            replaceEnter: Transition {
                ParallelAnimation {
                    NumberAnimation { property: "offset"; from: view.onboarding.forward ? 44 : -44; to: 0; duration: 450; easing.type: Easing.OutCubic }
                    NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 450; easing.type: Easing.OutCubic }
                }
            }
            replaceExit: Transition {
                ParallelAnimation {
                    NumberAnimation { property: "offset"; from: 0; to: view.onboarding.forward ? -44 : 44; duration: 450; easing.type: Easing.OutCubic }
                    NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 450; easing.type: Easing.OutCubic }
                }
            }
        }
    }

    Component {
        id: stepPage

        // One step's page, 470 high, its content at the top, centred in the free height; a
        // taller content rises to end at the page's bottom, and the steps' area grows to it.
        Item {
            id: stepItem
            objectName: "stepPage" + step

            property int step: 0
            property real offset: 0
            // Set once the user's doing changed what the step's block shows: from then on the
            // block is kept in sight as it grows.
            property bool followBlock: false

            // The height the content takes.
            implicitHeight: stepContent.height

            Accessible.role: Accessible.Pane
            Accessible.name: titleText.text

            // Once the page has laid its new content out and the steps' area has grown to it.
            Connections {
                target: stepScroll
                enabled: stepItem.followBlock
                function onContentHeightChanged() { stepItem.revealBlock() }
            }

            // In a scrolled step, the bottom of the step's block (the line that appears under
            // the permission card, a practice's outcome, a take growing in its field) is
            // brought into sight, as little as that needs.
            function revealBlock() {
                if (stack.currentItem !== stepItem || !stepScroll.interactive)
                    return
                const bottom = stepBlock.mapToItem(stepScroll.contentItem, 0, stepBlock.height).y
                if (bottom > stepScroll.contentY + stepScroll.height)
                    stepScroll.contentY = Math.min(bottom, stepScroll.contentHeight) - stepScroll.height
            }

            Column {
                id: stepContent
                x: stepItem.offset
                y: Math.max(0, Math.min((stepItem.height - 470) / 2, stepItem.height - height))
                width: stepItem.width
                spacing: 22

                // The step's picture, in a slot of its own height whatever the picture's.
                Item {
                    width: parent.width
                    height: 150
                    Loader {
                        anchors.centerIn: parent
                        sourceComponent: stepItem.step === 0 ? welcomeScene
                                       : stepItem.step === 1 ? holdScene
                                       : stepItem.step === 2 ? handsFreeScene : commandScene
                    }
                }

                Column {
                    width: parent.width
                    spacing: 10

                    Text {
                        id: titleText
                        objectName: "title"
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        textFormat: Text.PlainText
                        text: (page.key, page.title, page.titleFor(stepItem.step))
                        color: UI.ink
                        font.pixelSize: 34
                        font.weight: Font.Bold
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                    }

                    Text {
                        objectName: "help"
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: Math.min(600, parent.width)
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        textFormat: Text.PlainText
                        text: (page.key, page.helpFor(stepItem.step))
                        color: UI.soft
                        font.pixelSize: 18
                        lineHeightMode: Text.FixedHeight
                        lineHeight: font.pixelSize * 1.21 + 3
                    }
                }

                Loader {
                    id: stepBlock
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: parent.width
                    sourceComponent: stepItem.step === 0 ? accessBlock
                                   : stepItem.step === 1 ? practiceBlock
                                   : stepItem.step === 2 ? pillBlock : null
                }
            }
        }
    }

    Component {
        id: welcomeScene
        LivelyNimbo {
            objectName: "stepScene"
            mood: page.welcomeMood
            size: 118
            wave: true
            listening: false
            jumpAt: view.onboarding.jumpAt
        }
    }

    Component {
        id: holdScene
        HoldScene {
            objectName: "stepScene"
            key: page.key
            live: view.onboarding.practice
            jumpAt: view.onboarding.jumpAt
            sentence: page.holdSentence
        }
    }

    Component {
        id: handsFreeScene
        HandsFreeScene {
            objectName: "stepScene"
            key: page.key
            sentence: page.handsFreeSentence
        }
    }

    Component {
        id: commandScene
        CommandScene {
            objectName: "stepScene"
            key: page.key
            before: page.commandBefore
            after: page.commandAfter
        }
    }

    Component {
        id: accessBlock
        Item {
            implicitHeight: card.implicitHeight + 6
            AccessCard {
                id: card
                y: 6
                anchors.horizontalCenter: parent.horizontalCenter
                model: view.onboarding
            }
        }
    }

    Component {
        id: practiceBlock
        Item {
            implicitHeight: practice.implicitHeight + 4
            TutorialPractice {
                id: practice
                y: 4
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(520, parent.width)
                host: view
                texts: page
            }
        }
    }

    Component {
        id: pillBlock
        Item {
            implicitHeight: view.onboarding.pillShown ? hint.implicitHeight : showPill.implicitHeight
            Text {
                id: hint
                objectName: "pillHint"
                visible: view.onboarding.pillShown
                anchors.horizontalCenter: parent.horizontalCenter
                text: "Tu peux aussi cliquer sur Nimbo, en bas de l'écran."
                color: UI.faint
                font.pixelSize: 14
                font.weight: Font.Medium
            }
            NimboButton {
                id: showPill
                objectName: "showPillButton"
                visible: !view.onboarding.pillShown
                anchors.horizontalCenter: parent.horizontalCenter
                title: "Afficher Nimbo en bas de l'écran"
                tabStop: true
                onAction: view.onboarding.showPill()
                onVisibleChanged: view.keepKeyboardFrom(showPill)
            }
        }
    }

    Item {
        id: bottomBar
        objectName: "bottomBar"
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 32
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(680, view.width - 96)
        height: 56

        TutorialLink {
            id: backLink
            objectName: "backLink"
            visible: page.showBack
            onVisibleChanged: view.keepKeyboardFrom(backLink)
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            icon: "chevron.left"
            label: "Retour"
            color: UI.soft
            onAction: page.back()
        }

        // Declared in reading order, which Tab follows: the primary button between the links,
        // drawn over them.
        BigButton {
            id: primary
            objectName: "primary"
            anchors.centerIn: parent
            z: 1
            title: page.primaryTitle
            isDefault: page.primaryDefault
            onAction: page.pressPrimary()
        }

        TutorialLink {
            objectName: "skipLink"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            label: "Passer"
            tip: "Sortir du tuto"
            color: UI.faint
            onAction: page.skip()
        }
    }
}
