import QtQuick
import Parlio.Look

// An on/off switch drawn as a pill, 44 × 26, with a 20-point knob at the trailing end when
// on. It shows `isOn` and emits action() when clicked; the caller changes `isOn` (the switch
// never does). The knob springs across unless Theme.frozen is set. With `tabStop`, Tab stops
// on it and Space or Return switches it, as a click does.
Item {
    id: toggle

    property bool isOn: false
    // The accessible name; "Interrupteur" when empty. No text is drawn.
    property string label
    property bool tabStop: false

    signal action()

    activeFocusOnTab: tabStop

    Keys.onPressed: event => {
        if (Kit.pressesButton(event))
            toggle.action()
    }

    implicitWidth: 44
    implicitHeight: 26

    Rectangle {
        objectName: "track"
        anchors.fill: parent
        radius: height / 2
        color: toggle.isOn ? UI.accent : UI.tint(0.14)
        Behavior on color {
            enabled: !Theme.frozen
            ColorAnimation { duration: 250 }
        }
    }

    Rectangle {
        id: knob
        objectName: "knob"
        width: 20
        height: 20
        radius: 10
        y: 3
        x: toggle.isOn ? toggle.width - width - 3 : 3
        color: toggle.isOn ? UI.onAccent : "white"
        // Close to a spring of 0.25 s response and 0.8 damping: quick, barely overshooting.
        Behavior on x {
            enabled: !Theme.frozen
            NumberAnimation { duration: 300; easing.type: Easing.OutBack; easing.overshoot: 0.6 }
        }
    }

    FocusRing {
        controlRadius: toggle.height / 2
    }

    MouseArea {
        anchors.fill: parent
        onClicked: toggle.action()
    }

    Accessible.role: Accessible.Button
    Accessible.name: Kit.switchName(label)
    Accessible.description: Kit.switchValue(isOn)
    Accessible.checkable: true
    Accessible.checked: isOn
    Accessible.onPressAction: action()
}
