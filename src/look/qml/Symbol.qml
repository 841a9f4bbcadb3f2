import QtQuick

// A symbol image by name (e.g. "speaker.wave.2"), drawn in `color` inside a `size` × `size`
// square. A symbol the views specify "in the system font of N points" is drawn with size N.
Image {
    id: symbol

    property string name
    property real size: 13
    property color color: UI.ink

    width: size
    height: size
    sourceSize: Qt.size(Math.ceil(size), Math.ceil(size))
    fillMode: Image.PreserveAspectFit
    smooth: true
    // "#rrggbb" or "#aarrggbb" without the "#", which would start a URL fragment.
    source: name.length > 0 ? "image://symbol/" + name + "?color=" + String(color).substring(1) : ""
}
