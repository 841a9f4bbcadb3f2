/*
 * Sets a capture window's theme mode and background from the run's theme appearance; when no
 * appearance is set, the window is left untouched.
 */
#include "checks/window_appearance.h"

#include "look/appearance.h"
#include "look/palette.h"
#include "look/theme.h"

#include <QQuickWindow>

namespace checks {

void applyRunAppearance(QQuickWindow &window)
{
    const auto appearance = look::Theme::windowAppearance();
    if (!appearance)
        return;
    look::Appearance::force(&window, *appearance ? look::Theme::Mode::Night : look::Theme::Mode::Day);
    window.setColor(look::UI::bg().resolve(*appearance));
}

} // namespace checks
