#pragma once

#include <QImage>
#include <QString>

namespace look {

// The icons of applications, one per path for the whole run. The platform is asked once
// per distinct path; the answer (even an empty image) is kept and never refreshed, so an
// application whose icon changes during the run keeps its first icon until the next launch.
// Main thread only.
class AppIconCache {
public:
    AppIconCache() = delete;

    // Side, in pixels, at which icons are kept; views scale them down to their size.
    static constexpr int kSide = 128;

    // The icon of the application at `path` (a desktop entry or an executable). Null when
    // neither the application's icon nor the theme's generic application icon exists.
    static QImage icon(const QString &path);
    // The application's own icon only: null when it has none that can be read (no desktop
    // entry, no icon named, an unreadable image file), for views that show a placeholder
    // of their own rather than the generic icon.
    static QImage ownIcon(const QString &path);

    // How many paths are cached.
    static int size();
};

} // namespace look
