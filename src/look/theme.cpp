#include "look/theme.h"

#include "platform/shared_slot.h"
#include "store/defaults.h"
#include "store/prefs.h"

#include <QCoreApplication>
#include <QJSEngine>

namespace look {

namespace {

const QString appearanceKey = QStringLiteral("appearance");

platform::SharedSlot<Theme> &slot()
{
    // Never destroyed, so the program's theme is not either: views of every engine hold on to
    // it until the process ends, and its portal reader must not outlive the D-Bus machinery
    // at exit. A test's theme goes when the test main undoes the test.
    static auto *const made = new platform::SharedSlot<Theme>;
    return *made;
}

} // namespace

Theme::Theme(std::unique_ptr<platform::DesktopColorScheme> desktop)
    : desktop_(std::move(desktop))
{
    if (desktop_)
        connectDesktop();
}

Theme &Theme::shared()
{
    return slot().get([] { return std::make_unique<Theme>(nullptr); });
}

void Theme::install(std::unique_ptr<Theme> theme)
{
    slot().install(std::move(theme));
}

Theme *Theme::create(QQmlEngine *, QJSEngine *)
{
    Theme *theme = &shared();
    QJSEngine::setObjectOwnership(theme, QJSEngine::CppOwnership);
    applyAppearance();
    return theme;
}

QString Theme::rawValue(Mode mode)
{
    switch (mode) {
    case Mode::Night:
        return QStringLiteral("night");
    case Mode::Day:
        return QStringLiteral("day");
    case Mode::Auto:
        break;
    }
    return QStringLiteral("auto");
}

std::optional<Theme::Mode> Theme::fromRawValue(const QString &text)
{
    for (Mode mode : {Mode::Night, Mode::Day, Mode::Auto}) {
        if (text == rawValue(mode))
            return mode;
    }
    return std::nullopt;
}

Theme::Mode Theme::mode()
{
    if (const auto preview = shared().previewMode_)
        return *preview;
    return fromRawValue(Prefs::d().text(appearanceKey).value_or(QString())).value_or(Mode::Auto);
}

void Theme::setMode(Mode mode)
{
    Prefs::d().setValue(appearanceKey, rawValue(mode));
    applyAppearance();
    Theme &theme = shared();
    Q_EMIT theme.modeChanged();
    Q_EMIT theme.changed();
}

std::optional<Theme::Mode> Theme::previewMode()
{
    return shared().previewMode_;
}

void Theme::setPreviewMode(std::optional<Mode> mode)
{
    Theme &theme = shared();
    if (theme.previewMode_ == mode)
        return;
    theme.previewMode_ = mode;
    applyAppearance();
    Q_EMIT theme.modeChanged();
}

bool Theme::frozen()
{
    return shared().frozen_;
}

void Theme::setFrozen(bool frozen)
{
    Theme &theme = shared();
    if (theme.frozen_ == frozen)
        return;
    theme.frozen_ = frozen;
    Q_EMIT theme.frozenChanged();
}

std::optional<bool> Theme::windowAppearance()
{
    switch (mode()) {
    case Mode::Night:
        return true;
    case Mode::Day:
        return false;
    case Mode::Auto:
        break;
    }
    return std::nullopt;
}

bool Theme::isDark()
{
    if (const auto forced = windowAppearance())
        return *forced;
    if (!QCoreApplication::instance())
        return true;
    return desktop().preference() == platform::DesktopColorScheme::Preference::Dark;
}

bool Theme::appDark()
{
    Theme &theme = shared();
    if (!theme.applied_)
        applyAppearance();
    return theme.appDark_;
}

void Theme::applyAppearance()
{
    Theme &theme = shared();
    const bool dark = windowAppearance().value_or(
        desktop().preference() == platform::DesktopColorScheme::Preference::Dark);
    const bool wasApplied = theme.applied_;
    theme.applied_ = true;
    if (wasApplied && dark == theme.appDark_)
        return;
    theme.appDark_ = dark;
    if (wasApplied)
        Q_EMIT theme.appearanceChanged();
}

platform::DesktopColorScheme &Theme::desktop()
{
    Theme &theme = shared();
    if (!theme.desktop_) {
        theme.desktop_ = platform::DesktopColorScheme::makeDefault();
        theme.connectDesktop();
    }
    return *theme.desktop_;
}

void Theme::installDesktop(std::unique_ptr<platform::DesktopColorScheme> source)
{
    Theme &theme = shared();
    theme.desktop_ = std::move(source);
    if (theme.desktop_)
        theme.connectDesktop();
    if (theme.applied_)
        applyAppearance();
}

void Theme::connectDesktop()
{
    connect(
        desktop_.get(), &platform::DesktopColorScheme::preferenceChanged, this, [] { applyAppearance(); });
}

void Theme::resetForTesting()
{
    Theme &theme = shared();
    theme.previewMode_.reset();
    setFrozen(false);
    applyAppearance();
    Q_EMIT theme.modeChanged();
}

} // namespace look
