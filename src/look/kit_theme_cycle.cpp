/*
 * Mirrors Theme's mode for the theme button and steps it through the cycle on click. The
 * connection made in the constructor is the only path that changes mode_; click writes through
 * Theme::setMode and waits for Theme::changed to come back to follow.
 */
#include "look/kit_theme_cycle.h"

#include "look/sounds.h"

namespace look {

ThemeCycle::ThemeCycle(QObject *parent)
    : QObject(parent)
    , mode_(Theme::mode())
{
    connect(&Theme::shared(), &Theme::changed, this, &ThemeCycle::follow);
}

Theme::Mode ThemeCycle::next(Theme::Mode mode)
{
    switch (mode) {
    case Theme::Mode::Night:
        return Theme::Mode::Auto;
    case Theme::Mode::Auto:
        return Theme::Mode::Day;
    case Theme::Mode::Day:
        return Theme::Mode::Night;
    }
    // Reached only for a value outside the three enumerators; such a mode restarts the cycle at
    // Auto.
    return Theme::Mode::Auto;
}

QString ThemeCycle::label(Theme::Mode mode)
{
    switch (mode) {
    case Theme::Mode::Night:
        return QStringLiteral("Sombre");
    case Theme::Mode::Day:
        return QStringLiteral("Clair");
    case Theme::Mode::Auto:
        return QStringLiteral("Auto");
    }
    // An unknown mode gets an empty label, and an empty symbol below.
    return {};
}

QString ThemeCycle::symbolFor(Theme::Mode mode)
{
    switch (mode) {
    case Theme::Mode::Night:
        return QStringLiteral("moon");
    case Theme::Mode::Day:
        return QStringLiteral("sun.max");
    case Theme::Mode::Auto:
        return QStringLiteral("circle.lefthalf.filled");
    }
    return {};
}

QString ThemeCycle::helpFor(Theme::Mode mode)
{
    // For Day: "Thème : Clair. Clique pour passer en Sombre."
    return QStringLiteral("Thème : ") + label(mode) + QStringLiteral(". Clique pour passer en ")
        + label(next(mode)) + u'.';
}

void ThemeCycle::click()
{
    Sounds::play(QStringLiteral("tick"), Sounds::tick());
    // mode_ stays as it was here; follow updates it once Theme announces the new mode.
    Theme::setMode(next(mode_));
}

void ThemeCycle::follow()
{
    const Theme::Mode now = Theme::mode();
    // A notification that leaves the mode unchanged emits nothing, so modeChanged marks only real
    // changes.
    if (now == mode_)
        return;
    mode_ = now;
    Q_EMIT modeChanged();
}

} // namespace look
