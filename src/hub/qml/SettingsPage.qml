import QtQuick

// Not built yet: an empty page with the properties the hub hands it.
Item {
    property string initial: "general"
}
