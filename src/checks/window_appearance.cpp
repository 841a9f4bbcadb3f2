#include "checks/window_appearance.h"

#include <QQuickWindow>

namespace checks {

void applyRunAppearance(QQuickWindow &window)
{
    Q_UNUSED(window);
}

} // namespace checks
