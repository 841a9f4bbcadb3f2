#pragma once

namespace checks {

class ScreenRenderer;

// The sign-in gate in its four states ("17-connexion", "17b-connexion-erreur", "17c-code",
// "17d-verification"), each shown through the gate's preview input: nothing signs in and
// the shared account is only observed. 1440 x 810 points, the gate framed at 1060 x 760 in
// the middle.
void renderSignInScreens(ScreenRenderer &renderer);

} // namespace checks
