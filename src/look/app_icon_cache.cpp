#include "look/app_icon_cache.h"

#include "look/icon_content.h"
#include "platform/app_icon_lookup.h"
#include "platform/icon_theme_file.h"
#include "platform/regular_file.h"
#include "platform/reset_registry.h"

#include <QHash>
#include <QIcon>
#include <QStandardPaths>

#include <optional>
#include <utility>

namespace look {

namespace {

// What the run keeps: the icon of each path asked for, whether the theme's places were set,
// and the generic icon once drawn. Put back as at the start by the tests' reset between tests.
struct Kept {
    QHash<QString, QImage> icons;
    bool themePrepared = false;
    std::optional<QImage> generic;
    bool recorded = false;
};

Kept &kept()
{
    static Kept state;
    if (!std::exchange(state.recorded, true))
        platform::resets::record(&state, [] { state = Kept(); });
    return state;
}

// Where the desktop's icon themes are, and which one it uses. Without a desktop session
// (offscreen runs, bare window managers) Qt knows no theme: it names none offscreen, and
// its own fallback, hicolor, on X11; it searches its own resources and only some folders.
// Applications install their icons under every XDG data folder, in hicolor; hicolor holds
// no generic icons, which a theme inheriting it adds: Adwaita (a dependency of ours) then.
void prepareIconTheme()
{
    if (std::exchange(kept().themePrepared, true))
        return;
    QStringList paths = QIcon::themeSearchPaths();
    const QStringList found = QStandardPaths::locateAll(
        QStandardPaths::GenericDataLocation, QStringLiteral("icons"), QStandardPaths::LocateDirectory);
    for (const QString &dir : found) {
        if (!paths.contains(dir))
            paths.append(dir);
    }
    QIcon::setThemeSearchPaths(paths);
    if (const QString theme = QIcon::themeName(); theme.isEmpty() || theme == u"hicolor")
        QIcon::setThemeName(QStringLiteral("Adwaita"));
}

// The largest icon file read, as written (a compressed drawing inflated). Icons weigh a few
// kilobytes to a few hundred (the largest picture of the Adwaita theme, at 512 pixels, 80 KB;
// a 1024-pixel application picture rarely reaches 1 MB): 2 MiB leaves them room, while the
// costliest drawing that size (tens of thousands of shapes) takes Qt's SVG reader under half a
// second, once per application for the run. A 50 MB one held the window 5.5 s and left 640 MB
// in memory. A larger file is no icon.
constexpr qint64 largestIconFile = 2 * 1024 * 1024;

// The icon in the file `path`, drawn from bytes read only when the file is a regular one of a
// sensible size: a FIFO would hold the window for good, a huge drawing for seconds. Every
// icon is read here, whoever names its file (a desktop entry, the icon theme), and drawn from
// those bytes, never from the path, which Qt would open as it is. What the bytes are, not the
// file's name, chooses how they are drawn (icon_content.h): a drawing named ".png" meets the
// same checks as one named ".svg". SVG icons are drawn by svg_image.h, not QIcon: its SVG
// engine paints with the application font as it is, in pixels, and an icon's lettering would
// come out missing.
QImage renderFile(const QString &path)
{
    const std::optional<QByteArray> bytes = platform::readRegularFile(path, largestIconFile);
    if (!bytes)
        return {};
    return iconFromContent(*bytes, AppIconCache::kSide, largestIconFile);
}

// The theme's icon of that name: the file Qt's theme lookup would draw.
QImage renderThemed(const QString &name)
{
    prepareIconTheme();
    return renderFile(platform::iconThemeFile(name, AppIconCache::kSide,
        {QIcon::themeName(), QIcon::fallbackThemeName(), QIcon::themeSearchPaths(),
            QIcon::fallbackSearchPaths()}));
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
QImage genericIcon()
{
    std::optional<QImage> &generic = kept().generic;
    if (!generic)
        generic = renderThemed(QStringLiteral("application-x-executable"));
    return *generic;
}

} // namespace

QImage AppIconCache::ownIcon(const QString &path)
{
    QHash<QString, QImage> &icons = kept().icons;
    auto found = icons.constFind(path);
    if (found != icons.constEnd())
        return *found;
    QImage image = renderOwn(platform::AppIconLookup::shared().iconFor(path));
    icons.insert(path, image);
    return image;
}

QImage AppIconCache::icon(const QString &path)
{
    QImage own = ownIcon(path);
    return own.isNull() ? genericIcon() : own;
}

int AppIconCache::size()
{
    return int(kept().icons.size());
}

} // namespace look
