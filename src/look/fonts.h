#pragma once

class QByteArray;

namespace look {

// Loads the bundled Inter faces (regular, medium, semibold, bold) that the desktop does not
// already have in the very same build, and makes Inter the application font, so every
// screen renders the same on any desktop. Sizes in QML are
// `font.pixelSize`, equal to the point sizes the views are designed in. Safe to call more
// than once; does nothing before the QGuiApplication exists. Returns whether Inter is in use.
bool installFonts();

// Whether the desktop already has this very face (the same build of the same file; Debian's
// fonts-inter ships the bundled files). Its copy is then used: the font database would
// otherwise hold both, and reading the bundled one keeps a further quarter of a megabyte of
// the program resident per face.
bool desktopHasFace(const QByteArray &face);

// The family name of the bundled font.
inline constexpr const char *fontFamily = "Inter";

} // namespace look
