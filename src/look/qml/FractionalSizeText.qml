import QtQuick
import Parlio.Look

// A text at a size between two whole pixels, such as 13.5, drawn by the font at that very
// size: its stems, weight and contrast are the font's there, between those of the whole sizes
// around it. A Text cannot: a font's pixel size is whole, and Qt rounds a point size to whole
// pixels when it loads the font, at any resolution (13.5 points at 72 dots per inch give a
// 14-pixel font). Laying the text out at twice its size and showing it at half scale keeps the
// widths, but the software scene graph then draws glyphs shaped for twice the size and shrunk,
// about a fifth lighter than the font at the size itself (Medium looks Regular, a grey title
// loses its contrast). So the text is laid out from the font at twice its size (whole, for
// every half size), which gives the lines, breaks, cuts and widths, halved; and its glyphs are
// drawn by the font at the size itself, which a glyph run allows, with the scene graph's own
// painter, so that they blend as every other text of the window does (FractionalSizeLetters).
//
// Sizes go by half pixels. The item takes the room of the text at its own size (width, height
// and baseline), so rows, columns and layouts place it as any text; a width given to it wraps,
// cuts or fits the text at that width (`wrapMode`, `elide`, `maximumLineCount`, `truncated`,
// and `fontSizeMode: Text.HorizontalFit` down to `minimumPixelSize`). Its text is always plain:
// a name or a version from outside never turns into markup.
//
//     FractionalSizeText { text: "Historique"; pixelSize: 13.5; weight: Font.DemiBold; color: UI.ink }
FractionalSizeLetters {
    minimumPixelSize: pixelSize

    Accessible.role: Accessible.StaticText
    Accessible.name: text
}
