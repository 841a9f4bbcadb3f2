#pragma once

#include <QImage>
#include <QStringList>

#include <optional>

namespace look {

// The mascot's prepared pictures, one for the night and one for the day appearance, when the
// program ships them ("nimbo-nuit.png", "nimbo-jour.png"). They are looked up only among the
// program's own files: its compiled-in resources, then its installed data folder; never in
// the working folder, so a program started elsewhere decodes no stray file. Without them the
// views draw the vector mascot.
class NimboArt {
public:
    NimboArt() = delete;

    // The first of the search folders holding a readable `name` + ".png".
    static std::optional<QImage> load(const QString &name);
    // Each loaded at most once, on first use; a missing picture stays missing for the run.
    static const std::optional<QImage> &night();
    static const std::optional<QImage> &day();
    static const std::optional<QImage> &forAppearance(bool dark) { return dark ? night() : day(); }

    // Compiled-in resources first, then `<program folder>/../share/parlio/art`.
    static QStringList searchFolders();

    // Tests: search these folders instead (none restores the program's own) and forget the
    // pictures loaded so far.
    static void useFoldersForTesting(std::optional<QStringList> folders);
};

} // namespace look
