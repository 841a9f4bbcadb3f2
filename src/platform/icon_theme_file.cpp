#include "platform/icon_theme_file.h"

#include "platform/desktop_entry.h"
#include "platform/regular_file.h"
#include "platform/reset_registry.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QList>

#include <climits>
#include <cstdlib>

namespace platform {

namespace {

// A folder of a theme, as its index.theme describes it.
struct ThemeFolder {
    enum class Kind { Fixed, Scalable, Threshold, Unthemed };
    QString path;
    Kind kind = Kind::Threshold;
    int size = 0;
    int minSize = 0;
    int maxSize = 0;
    int threshold = 2;
    int scale = 1;
};

// A theme's folder in one search folder, with the icon folders it really has, in the order
// they are searched.
struct ThemeRoot {
    QString path;
    QList<ThemeFolder> folders;
};

struct Theme {
    QList<ThemeRoot> roots;
    QStringList parents;
    bool valid = false;
};

struct IconFile {
    QString path;
    ThemeFolder folder;
};

// The whole number under `key` in a group of the index; `otherwise` when absent or not one.
int groupNumber(const QHash<QString, QString> &group, const QString &key, int otherwise)
{
    bool ok = false;
    const int value = group.value(key).toInt(&ok);
    return ok ? value : otherwise;
}

// A theme is described by the first index.theme among its folders that is read (a regular
// file of at most desktop_entry::largestFile bytes: readRegularFile); without one, it does not
// exist.
Theme readTheme(const QString &name, const QStringList &searchFolders)
{
    Theme theme;
    QStringList roots;
    std::optional<QByteArray> index;
    for (const QString &folder : searchFolders) {
        const QString root = QDir(folder).path() + u'/' + name;
        if (QFileInfo(root).isDir())
            roots.append(root);
        if (!index)
            index = readRegularFile(root + QStringLiteral("/index.theme"), desktop_entry::largestFile);
    }
    if (!index)
        return theme;
    theme.valid = true;
    const QHash<QString, QHash<QString, QString>> groups = desktop_entry::groups(*index);
    QList<ThemeFolder> folders;
    // Every group with a size is a folder of icons, taken in the order Qt's lookup takes them:
    // that of their "<folder>/Size" keys, compared as texts.
    const QString sizeSuffix = QStringLiteral("/Size");
    QStringList sizeKeys;
    for (auto group = groups.cbegin(); group != groups.cend(); ++group)
        sizeKeys.append(group.key() + sizeSuffix);
    sizeKeys.sort();
    for (const QString &sizeKey : std::as_const(sizeKeys)) {
        const QString folderName = sizeKey.chopped(sizeSuffix.size());
        const QHash<QString, QString> &group = *groups.constFind(folderName);
        const int size = groupNumber(group, QStringLiteral("Size"), 0);
        if (size == 0)
            continue;
        ThemeFolder folder;
        folder.path = folderName;
        const QString type = group.value(QStringLiteral("Type"));
        folder.kind = type == u"Fixed" ? ThemeFolder::Kind::Fixed
            : type == u"Scalable"      ? ThemeFolder::Kind::Scalable
                                       : ThemeFolder::Kind::Threshold;
        folder.size = size;
        folder.minSize = groupNumber(group, QStringLiteral("MinSize"), size);
        folder.maxSize = groupNumber(group, QStringLiteral("MaxSize"), size);
        folder.threshold = groupNumber(group, QStringLiteral("Threshold"), 2);
        folder.scale = groupNumber(group, QStringLiteral("Scale"), 1);
        folders.append(folder);
    }
    // An index names hundreds of folders, most of them absent: each lookup would try them all.
    for (const QString &root : roots) {
        ThemeRoot present{root, {}};
        for (const ThemeFolder &folder : folders) {
            if (QFileInfo(root + u'/' + folder.path).isDir())
                present.folders.append(folder);
        }
        theme.roots.append(present);
    }
    const QStringList parents
        = groups.value(QStringLiteral("Icon Theme")).value(QStringLiteral("Inherits")).split(u',');
    for (const QString &parent : parents) {
        if (!parent.trimmed().isEmpty())
            theme.parents.append(parent.trimmed());
    }
    return theme;
}

// Each theme is read once for the run (its index alone can take longer to read than the rest
// of a lookup), as Qt keeps its own. A copy is given: the lookup of the themes it inherits
// adds to the table.
Theme themeNamed(const QString &name, const QStringList &searchFolders)
{
    static QHash<QString, Theme> read;
    const QString key = name + u'\n' + searchFolders.join(u'\n');
    auto found = read.constFind(key);
    if (found != read.cend())
        return *found;
    resets::record(&read, [] { read.clear(); });
    return *read.insert(key, readTheme(name, searchFolders));
}

// The files of the icon in the first theme of the chain that has any, PNGs first.
QList<IconFile> filesInTheme(
    const QString &themeName, const QString &iconName, const IconThemePlaces &places, QStringList &visited)
{
    visited.append(themeName);
    const Theme theme = themeNamed(themeName, places.themeFolders);
    if (!theme.valid)
        return {};
    QList<IconFile> files;
    QString name = iconName;
    while (true) {
        for (const ThemeRoot &root : theme.roots) {
            for (const ThemeFolder &folder : root.folders) {
                const QString base = root.path + u'/' + folder.path + u'/' + name;
                if (QFileInfo::exists(base + QStringLiteral(".png")))
                    files.prepend({base + QStringLiteral(".png"), folder});
                else if (QFileInfo::exists(base + QStringLiteral(".svg")))
                    files.append({base + QStringLiteral(".svg"), folder});
            }
        }
        const qsizetype dash = name.lastIndexOf(u'-');
        if (!files.isEmpty() || dash < 0)
            break;
        name.truncate(dash);
    }
    if (!files.isEmpty())
        return files;
    QStringList parents = theme.parents;
    if (!places.fallbackTheme.isEmpty())
        parents.append(places.fallbackTheme);
    parents.removeAll(QStringLiteral("hicolor"));
    parents.append(QStringLiteral("hicolor"));
    for (const QString &parent : parents) {
        if (!visited.contains(parent.trimmed()))
            files = filesInTheme(parent.trimmed(), iconName, places, visited);
        if (!files.isEmpty())
            break;
    }
    return files;
}

IconFile unthemedFile(const QString &name, const QStringList &folders)
{
    for (const QString &folder : folders) {
        for (const char *extension : {".png", ".xpm", ".svg"}) {
            const QString path = QDir(folder).filePath(name + QLatin1String(extension));
            if (QFileInfo::exists(path))
                return {path, {QString(), ThemeFolder::Kind::Unthemed}};
        }
    }
    return {};
}

bool fits(const ThemeFolder &folder, int side)
{
    switch (folder.kind) {
    case ThemeFolder::Kind::Fixed:
        return folder.scale == 1 && folder.size == side;
    case ThemeFolder::Kind::Scalable:
        return folder.scale == 1 && side >= folder.minSize && side <= folder.maxSize;
    case ThemeFolder::Kind::Threshold:
        return folder.scale == 1 && std::abs(side - folder.size) <= folder.threshold;
    case ThemeFolder::Kind::Unthemed:
        return true;
    }
    return false;
}

int distance(const ThemeFolder &folder, int side)
{
    int low = folder.size;
    int high = folder.size;
    if (folder.kind == ThemeFolder::Kind::Scalable) {
        low = folder.minSize;
        high = folder.maxSize;
    } else if (folder.kind == ThemeFolder::Kind::Threshold) {
        low = folder.size - folder.threshold;
        high = folder.size + folder.threshold;
    } else if (folder.kind == ThemeFolder::Kind::Unthemed) {
        return 0;
    }
    if (side < low * folder.scale)
        return low * folder.scale - side;
    if (side > high * folder.scale)
        return side - high * folder.scale;
    return 0;
}

} // namespace

QString iconThemeFile(const QString &name, int side, const IconThemePlaces &places)
{
    if (name.isEmpty())
        return {};
    QStringList visited;
    QList<IconFile> files;
    if (!places.theme.isEmpty())
        files = filesInTheme(places.theme, name, places, visited);
    if (files.isEmpty() && !places.fallbackTheme.isEmpty())
        files = filesInTheme(places.fallbackTheme, name, places, visited);
    if (files.isEmpty())
        return unthemedFile(name, places.unthemedFolders).path;
    for (const IconFile &file : files) {
        if (fits(file.folder, side))
            return file.path;
    }
    const IconFile *nearest = nullptr;
    int nearestDistance = INT_MAX;
    for (const IconFile &file : files) {
        if (const int d = distance(file.folder, side); d < nearestDistance) {
            nearestDistance = d;
            nearest = &file;
        }
    }
    return nearest ? nearest->path : QString();
}

} // namespace platform
