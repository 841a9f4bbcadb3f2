#include "checks/screens_signin.h"

#include "checks/screen_renderer.h"

namespace checks {

void renderSignInScreens(ScreenRenderer &renderer)
{
    Q_UNUSED(renderer);
}

} // namespace checks
