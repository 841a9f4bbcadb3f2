import QtQuick
import Parlio.Look

// The box of a text field: the kit's rounded tint, and one focus ring around the whole box
// while `field` (the TextInput or TextEdit drawn in it) holds the keyboard, whether Tab or a
// click gave it. Every text field of the hub is drawn in one, so that they all show where the
// keyboard is the same way. The box's margins take the pointer only where the one who puts a
// field in it says so (LineField does, for its one line).
//
//     FieldBox { field: editor; TextEdit { id: editor; anchors.fill: parent } }
Rectangle {
    id: box

    property Item field: null

    radius: 10
    color: UI.tint(0.07)

    FocusRing {
        controlRadius: box.radius
        visible: box.field !== null && box.field.activeFocus
    }
}
