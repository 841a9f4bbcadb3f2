#include "look/app_icon_cache.h"

#include "look/svg_image.h"
#include "platform/app_icon_lookup.h"
#include "platform/icon_theme_file.h"

#include <QHash>
#include <QIcon>
#include <QStandardPaths>

namespace look {

namespace {

QHash<QString, QImage> &cache()
{
    static QHash<QString, QImage> images;
    return images;
}

// Without a desktop session (offscreen runs, bare window managers) Qt knows no icon theme
// and searches only its own resources. Applications install their icons under the XDG data
// folders, inheriting from hicolor; Adwaita (a dependency of ours) adds the generic ones.
void prepareIconTheme()
{
    static bool prepared = false;
    if (prepared)
        return;
    prepared = true;
    QStringList paths = QIcon::themeSearchPaths();
    const QStringList found = QStandardPaths::locateAll(
        QStandardPaths::GenericDataLocation, QStringLiteral("icons"), QStandardPaths::LocateDirectory);
    for (const QString &dir : found) {
        if (!paths.contains(dir))
            paths.append(dir);
    }
    QIcon::setThemeSearchPaths(paths);
    if (QIcon::themeName().isEmpty())
        QIcon::setThemeName(QStringLiteral("Adwaita"));
}

QImage render(const QIcon &icon)
{
    if (icon.isNull())
        return {};
    return icon.pixmap(QSize(AppIconCache::kSide, AppIconCache::kSide), 1.0).toImage();
}

// SVG icons are drawn here, not by QIcon: its SVG engine paints with the application font as
// it is, in pixels, and an icon's lettering would come out missing (see svg_image.h). Pictures
// are QIcon's.
QImage renderFile(const QString &file)
{
    return isSvgFile(file) ? svgFileImage(file, AppIconCache::kSide) : render(QIcon(file));
}

// The theme's icon of that name. When the file QIcon would draw is an SVG, it is drawn here;
// an icon the theme lacks costs no search of ours.
QImage renderThemed(const QString &name)
{
    prepareIconTheme();
    const QIcon icon = QIcon::fromTheme(name);
    if (icon.isNull())
        return {};
    const QString file = platform::iconThemeFile(name, AppIconCache::kSide,
        {QIcon::themeName(), QIcon::fallbackThemeName(), QIcon::themeSearchPaths(),
            QIcon::fallbackSearchPaths()});
    return isSvgFile(file) ? svgFileImage(file, AppIconCache::kSide) : render(icon);
}

QImage renderOwn(const platform::AppIconSource &source)
{
    if (!source.filePath.isEmpty())
        return renderFile(source.filePath);
    if (!source.themeName.isEmpty())
        return renderThemed(source.themeName);
    return {};
}

// An application without an icon of its own still shows as an application.
const QImage &genericIcon()
{
    static const QImage image = renderThemed(QStringLiteral("application-x-executable"));
    return image;
}

} // namespace

QImage AppIconCache::ownIcon(const QString &path)
{
    auto found = cache().constFind(path);
    if (found != cache().constEnd())
        return *found;
    QImage image = renderOwn(platform::AppIconLookup::shared().iconFor(path));
    cache().insert(path, image);
    return image;
}

QImage AppIconCache::icon(const QString &path)
{
    QImage own = ownIcon(path);
    return own.isNull() ? genericIcon() : own;
}

int AppIconCache::size()
{
    return int(cache().size());
}

} // namespace look
