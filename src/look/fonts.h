#pragma once

namespace look {

// Loads the bundled Inter faces (regular, medium, semibold, bold) and makes Inter the
// application font, so every screen renders the same on any desktop. Sizes in QML are
// `font.pixelSize`, equal to the point sizes the views are designed in. Safe to call more
// than once; does nothing before the QGuiApplication exists. Returns whether Inter is in use.
bool installFonts();

// The family name of the bundled font.
inline constexpr const char *fontFamily = "Inter";

} // namespace look
