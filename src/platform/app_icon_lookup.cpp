/*
 * Maps an application path to an icon source, which is either a theme icon name or an absolute
 * image file. A desktop entry path is read directly for its Icon key. An executable path is first
 * matched to a desktop entry in the applications folders, by file name and then by the program its
 * TryExec or Exec starts, and that entry's Icon is used. When no entry is found, or the entry has
 * no Icon, the executable's lower-cased base name becomes the theme name.
 */
#include "platform/app_icon_lookup.h"

#include "platform/desktop_entry.h"
#include "platform/shared_slot.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace platform {

namespace {

SharedSlot<AppIconLookup> appIconLookupSlot;

const QString kDesktopSuffix = QStringLiteral(".desktop");

// The program an Exec line starts: the first word, skipping an "env" prefix and its
// VAR=value assignments.
QString execProgram(const QString &exec)
{
    // Words are split on spaces without regard to quotes; quote marks are stripped only from the
    // word that is returned.
    const QStringList words = exec.split(u' ', Qt::SkipEmptyParts);
    bool afterEnv = false;
    for (const QString &word : words) {
        // For example, "env LANG=C /usr/bin/foo --x" skips env and LANG=C and returns
        // "/usr/bin/foo". "/usr/bin/env" is recognised too, by its file name.
        if (!afterEnv && QFileInfo(word).fileName() == u"env") {
            afterEnv = true;
            continue;
        }
        if (afterEnv && word.contains(u'='))
            continue;
        QString program = word;
        program.remove(u'"');
        return program;
    }
    // An empty or all-space Exec gives an empty program, which entryForExecutable treats as no
    // match.
    return {};
}

// Theme names are written without the file extension, but some entries carry one.
QString themeNameOf(const QString &icon)
{
    static const QStringList extensions{
        QStringLiteral(".png"), QStringLiteral(".svg"), QStringLiteral(".xpm")};
    for (const QString &extension : extensions) {
        // The check ignores case, so "app.PNG" becomes "app"; only one suffix is cut.
        if (icon.endsWith(extension, Qt::CaseInsensitive))
            return icon.chopped(extension.size());
    }
    return icon;
}

AppIconSource sourceFromIconKey(const QString &icon)
{
    // An empty key gives both fields empty, equal to the AppIconSource{} that iconFor compares
    // against.
    if (icon.isEmpty())
        return {};
    // An absolute path is kept whole as an image file, extension included; anything else is
    // treated as a theme name.
    if (QDir::isAbsolutePath(icon))
        return {QString(), icon};
    return {themeNameOf(icon), QString()};
}

} // namespace

AppIconLookup &AppIconLookup::shared()
{
    return appIconLookupSlot.get([] { return std::make_unique<DesktopEntryIconLookup>(); });
}

void AppIconLookup::install(std::unique_ptr<AppIconLookup> lookup)
{
    appIconLookupSlot.install(std::move(lookup));
}

DesktopEntryIconLookup::DesktopEntryIconLookup(QStringList applicationDirs)
    : applicationDirs_(std::move(applicationDirs))
{
    // An explicitly empty list falls back to the standard folders too, so passing {} and passing
    // nothing mean the same.
    if (applicationDirs_.isEmpty())
        applicationDirs_ = QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation);
}

QString DesktopEntryIconLookup::iconKey(const QString &desktopFile)
{
    // A file that cannot be read gives an empty group, and so an empty key.
    return desktop_entry::readMainGroup(desktopFile)
        .value_or(QHash<QString, QString>{})
        .value(QStringLiteral("Icon"));
}

AppIconSource DesktopEntryIconLookup::iconFor(const QString &appPath)
{
    if (appPath.isEmpty())
        return {};
    // A desktop entry path uses only its own Icon key; when that key is empty the result is empty,
    // with no fallback to a base name.
    if (appPath.endsWith(kDesktopSuffix))
        return sourceFromIconKey(iconKey(appPath));
    const QString entry = entryForExecutable(appPath);
    if (!entry.isEmpty()) {
        AppIconSource source = sourceFromIconKey(iconKey(entry));
        // An entry without an Icon falls through to the base-name guess, as if no entry had been
        // found.
        if (source != AppIconSource{})
            return source;
    }
    // For example, "/usr/bin/Firefox" gives the theme name "firefox".
    return {QFileInfo(appPath).fileName().toLower(), QString()};
}

QString DesktopEntryIconLookup::entryForExecutable(const QString &executable) const
{
    const QString name = QFileInfo(executable).fileName();
    // A path ending in a slash has no file name and matches nothing.
    if (name.isEmpty())
        return {};
    // First pass: an entry named after the program, the usual case ("firefox-esr.desktop").
    for (const QString &dir : applicationDirs_) {
        // Folders are tried in list order, and every folder is tried in this pass before any Exec
        // is read, so a name match in a later folder beats an Exec match in an earlier one.
        QString candidate = dir + u'/' + name + kDesktopSuffix;
        if (QFileInfo::exists(candidate))
            return candidate;
    }
    // Second pass: an entry whose Exec or TryExec starts the same program.
    for (const QString &dir : applicationDirs_) {
        const QFileInfoList entries
            = QDir(dir).entryInfoList({u'*' + kDesktopSuffix}, QDir::Files, QDir::Name);
        for (const QFileInfo &entry : entries) {
            QString path = entry.filePath();
            const std::optional<QHash<QString, QString>> group = desktop_entry::readMainGroup(path);
            if (!group)
                continue;
            // TryExec is compared before Exec, and only base names are compared, so "/opt/x/foo"
            // matches an executable "/usr/bin/foo".
            for (const QString &key : {QStringLiteral("TryExec"), QStringLiteral("Exec")}) {
                const QString program = execProgram(group->value(key));
                if (!program.isEmpty() && QFileInfo(program).fileName() == name)
                    return path;
            }
        }
    }
    return {};
}

} // namespace platform
