/*
 * Holds the fixed table of voice-command demonstrations and looks one up by id. all() builds the
 * list once in a function-local static, so any reference that it or byId returns stays valid for
 * the rest of the run. byId scans that list in order and falls back to the first row.
 */
#include "onboarding/command_example.h"

const QList<CommandExample> &CommandExample::all()
{
    // The "fix" row copies faulty French on purpose: it is the text the command corrects.
    static const QList<CommandExample> examples{
        {QStringLiteral("translate"), QStringLiteral("Traduire"), QStringLiteral("traduis en anglais"),
            QStringLiteral("Je t'envoie le devis demain."),
            QStringLiteral("I'll send you the quote tomorrow."), false},
        {QStringLiteral("summary"), QStringLiteral("Résumer"), QStringLiteral("résume"),
            QStringLiteral(
                "On a parlé du budget pendant une heure, puis du planning, et on garde la date de mars."),
            QStringLiteral("Budget et planning vus. La date de mars est gardée."), false},
        {QStringLiteral("fix"), QStringLiteral("Corriger"), QStringLiteral("corrige"),
            QStringLiteral("Je vous est envoyer le fichier hier."),
            QStringLiteral("Je vous ai envoyé le fichier hier."), false},
        {QStringLiteral("short"), QStringLiteral("Raccourcir"), QStringLiteral("fais plus court"),
            QStringLiteral("Je voulais simplement te prévenir que j'aurai environ dix minutes de retard."),
            QStringLiteral("J'aurai 10 minutes de retard."), false},
        {QStringLiteral("reply"), QStringLiteral("Répondre"),
            QStringLiteral("réponds-lui que j'arrive à 18 h"), QStringLiteral("Tu arrives à quelle heure ?"),
            QStringLiteral("J'arrive à 18 h."), true},
    };
    // Built on the first call only; later calls return the same list, so callers may keep the
    // reference.
    return examples;
}

const CommandExample &CommandExample::byId(const QString &id)
{
    const QList<CommandExample> &examples = all();
    // A linear scan is enough for five rows; the first row with a matching id wins.
    for (const CommandExample &example : examples) {
        if (example.id == id)
            return example;
    }
    // An unknown or empty id gives the first row, "translate", instead of failing; the list is
    // never empty, so first() always has a row.
    return examples.first();
}
