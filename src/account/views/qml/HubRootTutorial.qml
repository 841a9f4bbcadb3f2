import QtQuick
import Parlio.Look
import Parlio.Onboarding

// The main window's tutorial screen: it fades in, and its practice field starts without the
// focus. Once closed it takes no more input and fades out, then says it is gone. HubRoot
// hands it the tutorial's model.
OnboardingView {
    id: screen
    objectName: "tutorialPage"

    property bool leaving: false

    signal gone()

    function leave() {
        if (leaving)
            return
        leaving = true
        opacity = 0
        if (!fade.running)
            gone()
    }

    practiceFocused: false
    enabled: !leaving
    opacity: 0
    Component.onCompleted: opacity = 1
    Behavior on opacity {
        enabled: !Theme.frozen
        NumberAnimation {
            id: fade
            duration: 350
            easing.type: Easing.InOutQuad
            onRunningChanged: if (!running && screen.leaving) screen.gone()
        }
    }
}
