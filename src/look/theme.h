#pragma once

#include "platform/desktop_color_scheme.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

class QQmlEngine;
class QJSEngine;

namespace look {

// The theme: the user's three-way appearance mode (stored under "appearance" on Prefs::d()),
// the appearance the application draws with, and two hooks for the checks and renderers.
//
// How colours pick their side: the application has one global appearance (appDark()), set
// from the mode; "auto" follows the desktop's colour scheme (platform::DesktopColorScheme,
// no stated preference = day). A window or any item may force its own appearance with the
// attached property `Appearance.forced` (appearance.h), which its descendants inherit; the
// palette `UI` (palette.h) is itself attached, so `color: UI.ink` in an item resolves
// against that item's own appearance. Nothing reads a single global at draw time.
//
// In QML this is the singleton `Theme`: `Theme.mode` (Theme.Night / Theme.Day / Theme.Auto,
// writable), `Theme.frozen`, `Theme.dark` (the application's appearance) and the `changed()`
// signal, which is the "ParlioThemeChanged" notification. One instance serves every engine:
// the shared one, made on first use, or one a test installed before any view read it.
// Main thread only.
class Theme : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(Mode mode READ modeProperty WRITE setModeProperty NOTIFY modeChanged)
    Q_PROPERTY(bool frozen READ frozenProperty NOTIFY frozenChanged)
    Q_PROPERTY(bool dark READ appDark NOTIFY appearanceChanged)
public:
    // Raw values "night", "day", "auto". Capitalised because QML enum values must be and
    // `auto` is a C++ keyword.
    enum class Mode { Night, Day, Auto };
    Q_ENUM(Mode)

    // A theme reading `desktop` for the desktop's preference; null: the portal's reader, made
    // when first asked. No default constructor: Qt would then make each engine a theme of its
    // own instead of asking create().
    explicit Theme(std::unique_ptr<platform::DesktopColorScheme> desktop);

    // The shared theme, made on first use. A test installs its own before any view reads it;
    // the test main drops it after the test, so the next use makes a fresh one.
    static Theme &shared();
    static void install(std::unique_ptr<Theme> theme);
    // The QML singleton factory: hands every engine the one shared instance.
    static Theme *create(QQmlEngine *, QJSEngine *);

    // The name of the change notification, for logs and bridges.
    static constexpr const char *changedName = "ParlioThemeChanged";

    static QString rawValue(Mode mode);
    // "night", "day", "auto"; any other text is no mode.
    static std::optional<Mode> fromRawValue(const QString &text);

    // The effective mode: previewMode when set, else the stored one (absent or unknown = auto).
    static Mode mode();
    // Stores the mode, applies the appearance, then emits changed() once. previewMode, when
    // set, keeps winning over the stored value.
    static void setMode(Mode mode);

    static std::optional<Mode> previewMode();
    static void setPreviewMode(std::optional<Mode> mode);
    static bool frozen();
    static void setFrozen(bool frozen);

    // The appearance the application forces on its windows: dark (true) for night, light
    // (false) for day, none for auto (the desktop decides).
    static std::optional<bool> windowAppearance();
    // Whether the interface is dark: night true, day false; auto: true before the application
    // object exists, else the desktop's preference (dark only when it says so).
    static bool isDark();
    // The appearance the application draws with when no window or item forces one.
    static bool appDark();
    // Recomputes appDark() from the mode and the desktop; the application calls it once at
    // launch, setMode() after each change.
    static void applyAppearance();

    // The shared theme's desktop preference source; the portal reader unless a test
    // installed another (it goes with the theme).
    static platform::DesktopColorScheme &desktop();
    static void installDesktop(std::unique_ptr<platform::DesktopColorScheme> source);

    // Clears previewMode and frozen and re-applies the stored mode, on the same instance, so
    // that the views showing it follow. Tests only.
    static void resetForTesting();

Q_SIGNALS:
    // "ParlioThemeChanged": emitted after every write of the mode.
    void changed();
    // The effective mode may differ (a write, or previewMode set).
    void modeChanged();
    void frozenChanged();
    // appDark() changed.
    void appearanceChanged();

private:
    Mode modeProperty() const { return mode(); }
    void setModeProperty(Mode mode) { setMode(mode); }
    bool frozenProperty() const { return frozen(); }
    void connectDesktop();

    std::unique_ptr<platform::DesktopColorScheme> desktop_;
    std::optional<Mode> previewMode_;
    bool frozen_ = false;
    bool appDark_ = false;
    bool applied_ = false;
};

} // namespace look
