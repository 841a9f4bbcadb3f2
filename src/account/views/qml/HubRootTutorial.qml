import QtQuick
import Parlio.Look
import Parlio.Onboarding

// The main window's tutorial screen: it fades in, and its practice field starts without the
// focus. HubRoot hands it the tutorial's model.
OnboardingView {
    objectName: "tutorialPage"
    practiceFocused: false
    opacity: 0
    Component.onCompleted: opacity = 1
    Behavior on opacity {
        enabled: !Theme.frozen
        NumberAnimation { duration: 350; easing.type: Easing.InOutQuad }
    }
}
