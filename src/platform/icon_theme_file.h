#pragma once

#include <QString>
#include <QStringList>

namespace platform {

// Where the desktop's icon themes are read from (QIcon's themeName, fallbackThemeName,
// themeSearchPaths and fallbackSearchPaths).
struct IconThemePlaces {
    // The theme in use, and the one tried when it and the themes it inherits lack an icon.
    QString theme;
    QString fallbackTheme;
    // The folders holding themes, each theme a folder of its name.
    QStringList themeFolders;
    // The folders of icons that belong to no theme.
    QStringList unthemedFolders;
};

// The file of the icon `name` at `side` pixels, found as the freedesktop icon theme
// standard lays down and in the order Qt's theme lookup keeps, so that it is the file
// QIcon::fromTheme draws: the first theme of the chain (the theme, the themes it inherits,
// hicolor last) holding the name, or else the name cut at its last dash, gives the files; one
// of that very size wins, a PNG before an SVG, else the nearest size. Empty when neither a
// theme nor an unthemed folder has the icon. Each theme's index and folders are read once for
// the run; main thread only.
QString iconThemeFile(const QString &name, int side, const IconThemePlaces &places);

} // namespace platform
