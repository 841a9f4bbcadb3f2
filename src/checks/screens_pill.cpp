#include "checks/screens_pill.h"

#include "checks/screen_renderer.h"
#include "checks/utf8_text.h"

#include "app/model/overlay_model.h"

namespace checks {

namespace {

struct PillRow {
    const char *name;
    OverlayPhase phase;
    double level;
    QString badge;
};

} // namespace

void renderPillScreens(ScreenRenderer &renderer)
{
    const QString toEnglish = text("→ EN");
    const PillRow rows[] = {
        {"0-repos", OverlayPhase::idle(), 0, {}},
        {"1-ecoute", OverlayPhase::listening(), 0.7, {}},
        {"2-ecrit", OverlayPhase::thinking(), 0, {}},
        {"3-fini", OverlayPhase::done(), 0, {}},
        {"4-erreur", OverlayPhase::error(text("Rien entendu")), 0, {}},
        {"1b-ecoute-consigne", OverlayPhase::listening(), 0.6, text("Consigne")},
        {"1c-ecoute-traduction", OverlayPhase::listening(), 0.8, text("→ PL")},
        {"1d-ecoute-chut", OverlayPhase::listening(), 0.4, text("Chut")},
        {"3b-carnet", OverlayPhase::info(text("Noté dans le carnet · copié")), 0, {}},
        {"3c-tres-demande", OverlayPhase::info(text("Nimbo est très demandé, texte brut collé")), 0, {}},
        {"3d-tres-demande-traduction",
            OverlayPhase::info(text("Nimbo est très demandé, texte non traduit collé")), 0, toEnglish},
        {"3e-fenetre-changee",
            OverlayPhase::info(text("Fenêtre changée : texte copié, colle-le avec Ctrl+V")), 0, {}},
        {"3f-traduction-impossible", OverlayPhase::info(text("Traduction impossible, texte d'origine collé")),
            0, toEnglish},
        {"4b-erreur-mac",
            OverlayPhase::error(text("Transcription sur l'ordinateur impossible, dictée gardée")), 0, {}},
    };
    for (const PillRow &row : rows) {
        OverlayModel model;
        model.setPhase(row.phase);
        model.setLevel(row.level);
        model.setBadge(row.badge);
        const ViewRecipe view{QStringLiteral("Parlio.App"), QStringLiteral("OverlayView"),
            {{QStringLiteral("model"), QVariant::fromValue(&model)}}};
        renderer.renderImage(QString::fromLatin1(row.name), view);
    }
}

} // namespace checks
