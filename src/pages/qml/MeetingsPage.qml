import QtQuick
import Parlio.Hub

// Not built yet: an empty page with the properties the hub hands it. The meetings store and
// its controller have no type yet; they come with the meetings.
Item {
    property QtObject meetings: null
    property HubNav nav: null
    property QtObject controller: null
}
