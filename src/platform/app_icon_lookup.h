#pragma once

#include <QString>
#include <QStringList>

#include <memory>

namespace platform {

// Where an application's icon comes from: a name in the desktop's icon theme, or an
// image file given by absolute path. Both empty when nothing is known.
struct AppIconSource {
    QString themeName;
    QString filePath;
    friend bool operator==(const AppIconSource &, const AppIconSource &) = default;
};

// Finds the icon of an application from its path: the path of its desktop entry
// ("….desktop") or of its executable. Slow enough (file reads, folder scans) that views
// cache the answer per path.
class AppIconLookup {
public:
    virtual ~AppIconLookup() = default;

    virtual AppIconSource iconFor(const QString &appPath) = 0;

    static AppIconLookup &shared();
    static void install(std::unique_ptr<AppIconLookup> lookup);
};

// Reads the Icon= key of desktop entries. An executable is matched to the entry of the
// applications folders whose file name or Exec/TryExec program has the same base name;
// without one, the executable's base name is taken as the theme icon name.
class DesktopEntryIconLookup final : public AppIconLookup {
public:
    // Folders searched for the entry of an executable; the XDG applications folders when
    // none are given.
    explicit DesktopEntryIconLookup(QStringList applicationDirs = {});

    AppIconSource iconFor(const QString &appPath) override;

    // The Icon= value of the [Desktop Entry] group of `desktopFile`; empty when absent.
    static QString iconKey(const QString &desktopFile);

private:
    QString entryForExecutable(const QString &executable) const;

    QStringList applicationDirs_;
};

} // namespace platform
