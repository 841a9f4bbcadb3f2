/*
 * Renders the voice-command result panel and the listening pill for the screen generator. Each
 * screen fills a fresh model on the stack, wraps the model's address in a ViewRecipe that names a
 * QML type, and passes it to the renderer. Because the model lives only for one loop pass,
 * rendering must finish before that pass ends. demoChat supplies the first panel's text, with
 * English as the copied source and French as the result.
 */
#include "checks/screens_transform.h"

#include "checks/demo_data.h"
#include "checks/screen_renderer.h"
#include "checks/utf8_text.h"

#include "app/commands/transform_model.h"
#include "app/commands/transform_panel.h"
#include "app/model/overlay_model.h"

#include <QStringList>

namespace checks {

namespace {

struct PanelScreen {
    const char *file;
    QString instruction;
    QString origin;
    QString source;
    QString result;
};

struct PillRow {
    const char *name;
    OverlayPhase phase;
    double level;
};

// One entry of the chat excerpt: time stamp, the correspondent's first name, " : ", message.
QString entry(const char *stamp, const char *message)
{
    // The correspondent's name comes from demo_names::client(), so the excerpt names the same
    // person as the other demonstration screens.
    return text(stamp) + u' ' + demo_names::client() + text(" : ") + text(message);
}

} // namespace

// The French text joins all three entries with newlines, one message per line. The English text
// joins only the first two entries with a single space, so the copied source reads as one line.
DemoChat demoChat()
{
    return {
        QStringList{
            entry("[26/09/2026 09:12:04]",
                "Salut ! Je voulais savoir si la commande sera prête pour vendredi ?"),
            entry("[26/09/2026 09:12:40]",
                "Si c'est bon, je peux passer la récupérer moi-même dans la matinée."),
            entry("[26/09/2026 09:13:15]",
                "Et merci encore pour ton aide la semaine dernière, c'était parfait."),
        }
            .join(u'\n'),
        entry("[26/09/2026 09:12:04]", "Hi! I wanted to know if the order will be ready by Friday?") + u' '
            + entry("[26/09/2026 09:12:40]", "If it's fine, I can pick it up myself in the morning."),
    };
}

void renderTransformScreens(ScreenRenderer &renderer, QQmlEngine &engine)
{
    // The binding's order follows DemoChat's fields. French becomes the first panel's result and
    // English its source.
    const auto [french, english] = demoChat();

    const PanelScreen panels[] = {
        {"16-transform.png", text("traduis"), text("TEXTE COPIÉ (Ctrl+C) À 09:14"), english, french},
        {"50-reponse-pl.png", text("réponds-lui que c'est bon pour jeudi"), text("TEXTE SÉLECTIONNÉ"),
            text("Cześć! Czy możemy przełożyć spotkanie na czwartek?"),
            text("Jasne, czwartek mi pasuje! Do zobaczenia.")},
    };
    for (const PanelScreen &screen : panels) {
        // A new model for each screen keeps any field set for the first panel from showing on the
        // second.
        TransformModel model;
        model.setInstruction(screen.instruction);
        model.setResult(screen.result);
        model.setOrigin(screen.origin);
        model.setSource(screen.source);
        // The result's own height at the card's text width, without the panel's cap.
        model.setTextHeight(TransformPanel::measureResult(engine, model.result()) + 4);
        const ViewRecipe view{QStringLiteral("Parlio.App"), QStringLiteral("TransformView"),
            {{QStringLiteral("m"), QVariant::fromValue(&model)}}};
        renderer.renderPanel(QString::fromLatin1(screen.file), view);
    }

    // Both pill screens share one badge string and differ only in phase and microphone level.
    const QString toSpanish = text("→ ES");
    const PillRow pills[] = {
        {"51-ecoute-es", OverlayPhase::listening(), 0.8},
        {"52-ecrit-es", OverlayPhase::thinking(), 0},
    };
    // The row names carry no ".png", unlike the panel file names. The listening row passes level
    // 0.8 and the thinking row passes 0.
    for (const PillRow &row : pills) {
        OverlayModel model;
        model.setPhase(row.phase);
        model.setLevel(row.level);
        model.setBadge(toSpanish);
        const ViewRecipe view{QStringLiteral("Parlio.App"), QStringLiteral("OverlayView"),
            {{QStringLiteral("model"), QVariant::fromValue(&model)}}};
        renderer.renderImage(QString::fromLatin1(row.name), view);
    }
}

} // namespace checks
