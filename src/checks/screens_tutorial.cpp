/*
 * Draws the first-run tutorial from a fixed table of rows. Each row fills an
 * Onboarding::PreviewState, a preview model is built from that state, and one picture is shot with
 * the animation clock frozen at a chosen moment. Rows marked atNow freeze at the run's own moment,
 * and the other rows freeze at their fixed value. After the last row the frozen moment is
 * released.
 */
#include "checks/screens_tutorial.h"

#include "checks/screen_renderer.h"

#include "onboarding/onboarding.h"
#include "onboarding/tutorial_animated.h"
#include "store/prefs.h"
#include "store/reference_time.h"

#include <QSizeF>

#include <optional>

namespace checks {

namespace {

using Mic = Onboarding::Mic;
using Practice = Onboarding::Practice;

// Each row maps field for field onto PreviewState. An empty failure or text string leaves that
// field empty, and `small` chooses the smaller window size.
struct TutorialRow {
    // The picture's name, passed to the renderer without an extension.
    const char *name;
    int step;
    Mic mic;
    bool trusted;
    bool openedTrust;
    bool pill;
    Practice practice;
    const char *failure;
    const char *text;
    // Seconds before the frozen moment at which the celebration jump started; negative for none.
    double jumpBefore;
    bool named;
    // The moment drawn: seconds since 2001, or the run's own moment when `atNow`.
    double frozen;
    bool atNow;
    bool small;
};

// Any negative jumpBefore leaves jumpAt unset. This table uses -1.
constexpr double noJump = -1;
// The failure messages shared by the full-size and the small-size error rows.
const char *const offline = "Ça n'a pas marché. Vérifie ta connexion à internet, puis réessaie.";
const char *const noAccess
    = "Il me manque l'accès pour écrire dans tes apps. Reviens au premier écran pour l'allumer.";

// clang-format off
const TutorialRow rows[] = {
    {"20-tuto-1-bonjour",             0, Mic::NotDetermined, false, false, true,  Practice::Waiting,   "",      "",                noJump, true,  0.35, false, false},
    {"20-tuto-1b-micro-refuse",       0, Mic::Denied,        false, false, true,  Practice::Waiting,   "",      "",                noJump, true,  1.0,  false, false},
    {"20-tuto-1c-reglage-ouvert",     0, Mic::Authorised,    false, true,  true,  Practice::Waiting,   "",      "",                noJump, true,  2.0,  false, false},
    {"20-tuto-1d-acces-ok",           0, Mic::Authorised,    true,  false, true,  Practice::Waiting,   "",      "",                0.2,    true,  0,    true,  false},
    {"20-tuto-1e-sans-prenom",        0, Mic::Authorised,    false, false, true,  Practice::Waiting,   "",      "",                noJump, false, 1.0,  false, false},
    {"20-tuto-2-garde",               1, Mic::Authorised,    true,  false, true,  Practice::Waiting,   "",      "",                noJump, true,  2.2,  false, false},
    {"20-tuto-2b-garde-ecrit",        1, Mic::Authorised,    true,  false, true,  Practice::Waiting,   "",      "",                noJump, true,  5.6,  false, false},
    {"20-tuto-2c-essai-ecoute",       1, Mic::Authorised,    true,  false, true,  Practice::Listening, "",      "",                noJump, true,  0.3,  false, false},
    {"20-tuto-2d-essai-bravo",        1, Mic::Authorised,    true,  false, true,  Practice::Done,      "",      "Bonjour Nimbo !", 0.22,   true,  0,    true,  false},
    {"20-tuto-2e-essai-erreur",       1, Mic::Authorised,    true,  false, true,  Practice::Failed,    offline, "",                noJump, true,  0.0,  false, false},
    {"20-tuto-3-mains-libres",        2, Mic::Authorised,    true,  false, true,  Practice::Waiting,   "",      "",                noJump, true,  2.4,  false, false},
    {"20-tuto-3b-mains-libres-ecrit", 2, Mic::Authorised,    true,  false, true,  Practice::Waiting,   "",      "",                noJump, true,  6.2,  false, false},
    {"20-tuto-3c-pastille-cachee",    2, Mic::Authorised,    true,  false, false, Practice::Waiting,   "",      "",                noJump, true,  0.8,  false, false},
    {"20-tuto-4-consigne",            3, Mic::Authorised,    true,  false, true,  Practice::Waiting,   "",      "",                noJump, true,  2.4,  false, false},
    {"20-tuto-4b-consigne-reecrit",   3, Mic::Authorised,    true,  false, true,  Practice::Waiting,   "",      "",                noJump, true,  5.6,  false, false},
    {"20-tuto-min-1-reglage-ouvert",  0, Mic::Authorised,    false, true,  true,  Practice::Waiting,   "",      "",                noJump, true,  2.0,  false, true},
    {"20-tuto-min-2-essai-erreur",    1, Mic::Authorised,    true,  false, true,  Practice::Failed,    noAccess, "",               noJump, true,  0.0,  false, true},
    {"20-tuto-min-4-consigne",        3, Mic::Authorised,    true,  false, true,  Practice::Waiting,   "",      "",                noJump, true,  5.6,  false, true},
};
// clang-format on

} // namespace

void renderTutorialScreens(ScreenRenderer &renderer, const QDateTime &now)
{
    // The run's moment is converted once. Every atNow row then freezes at the same value.
    const double moment = reference_time::toSeconds(now);
    for (const TutorialRow &row : rows) {
        // For rows with atNow set, the table's frozen value, 0, is ignored.
        const double frozen = row.atNow ? moment : row.frozen;
        Onboarding::PreviewState state;
        state.step = row.step;
        state.mic = row.mic;
        state.trusted = row.trusted;
        state.openedTrust = row.openedTrust;
        state.pill = row.pill;
        state.practice = row.practice;
        state.failure = QString::fromUtf8(row.failure);
        state.text = QString::fromUtf8(row.text);
        // Example: for "20-tuto-2d-essai-bravo", jumpBefore is 0.22 and atNow is set. The jump
        // therefore starts at moment − 0.22, and the picture shows the celebration 0.22 s after it
        // began.
        if (row.jumpBefore >= 0)
            state.jumpAt = frozen - row.jumpBefore;
        // Only the row "20-tuto-1e-sans-prenom" leaves the name unset, which draws the greeting
        // without a first name.
        if (row.named)
            state.name = Prefs::displayName();
        // The view receives a raw pointer to this model. The model is destroyed at the end of the
        // pass, so shoot must finish within it.
        const std::unique_ptr<Onboarding> model = Onboarding::makePreview(state);

        // The clock is frozen before the view is made and shot, so every moving part reads this
        // row's moment.
        Animated::setFrozenAt(frozen);
        const ViewRecipe view{QStringLiteral("Parlio.Onboarding"), QStringLiteral("OnboardingView"),
            {{QStringLiteral("onboarding"), QVariant::fromValue<QObject *>(model.get())}}};
        renderer.shoot(QString::fromLatin1(row.name), view, row.small ? QSizeF(900, 720) : QSizeF(1060, 760));
    }
    // Releasing the clock here keeps screens drawn after the tutorial from staying at the last
    // row's moment.
    Animated::setFrozenAt(std::nullopt);
}

} // namespace checks
