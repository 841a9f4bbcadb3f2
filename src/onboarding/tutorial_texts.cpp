/*
 * Holds the French wording and small choice rules of the tutorial: step titles and help, the
 * primary button for each step and access state, the practice field's status and border, and the
 * demo sentences. Every function depends only on its arguments, except keyLabel, which reads the
 * taught key's label. The texts that mention the key take the label as a parameter, so the page
 * can refresh them when the hotkeys change.
 */
#include "onboarding/tutorial_texts.h"
#include "store/taught_key.h"

#include "store/prefs.h"

namespace tutorial {

namespace {

// The colleague the step-3 scene writes to.
const QString colleague = QStringLiteral("Julie");
// A no-break space, so French punctuation before a colon or a closing guillemet never starts a new
// line.
const QChar nbsp(0x00A0);

} // namespace

QString keyLabel()
{
    return taught_key::label();
}

std::optional<QString> greetedName(const std::optional<QString> &firstName)
{
    if (!firstName)
        return std::nullopt;
    // Line breaks are not blanks here: only spaces and tabs go.
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    // Trims only the two ends. For example, " ab\t" gives "ab", and a name of blanks alone gives
    // no name at all.
    qsizetype begin = 0;
    qsizetype end = firstName->size();
    while (begin < end && blank(firstName->at(begin)))
        ++begin;
    while (end > begin && blank(firstName->at(end - 1)))
        --end;
    if (begin == end)
        return std::nullopt;
    return firstName->mid(begin, end - begin);
}

QString title(int step, const std::optional<QString> &firstName)
{
    switch (step) {
    case 0:
        // The name is inserted as given, without trimming.
        return firstName ? QStringLiteral("Bonjour ") + *firstName + QStringLiteral(" !")
                         : QStringLiteral("Bonjour !");
    case 1:
        return QStringLiteral("Garde, parle, lâche");
    case 2:
        return QStringLiteral("Mains libres");
    // Any step past 2, and any negative one, gets the last step's text.
    default:
        return QStringLiteral("Change un texte");
    }
}

QString help(int step, const QString &key)
{
    switch (step) {
    case 0:
        return QStringLiteral("Je suis Nimbo. Tu parles, j'écris pour toi, dans toutes tes apps.");
    case 1:
        return QStringLiteral("Garde ") + key
            + QStringLiteral(", parle, puis lâche : le texte s'écrit là où est ton curseur.");
    case 2:
        return QStringLiteral("Deux appuis rapides sur ") + key
            + QStringLiteral(" : tu parles sans tenir la touche.\nUn appui pour finir.");
    default:
        return QStringLiteral("Sélectionne un texte, garde ") + key
            + QStringLiteral(" et dis quoi en faire.\nPar exemple") + nbsp + QStringLiteral(": «") + nbsp
            + QStringLiteral("fais plus court") + nbsp + QStringLiteral("».");
    }
}

Primary primary(int step, Onboarding::Mic mic, bool trusted, Onboarding::Practice practice, bool fieldFocused)
{
    using Mic = Onboarding::Mic;
    const QString next = QStringLiteral("Continuer");
    switch (step) {
    case 0:
        // Order matters. A refused microphone is sent to the settings before an undecided one is
        // asked, and Accessibility is asked only once the microphone is granted; for example,
        // Authorised and not trusted gives "Ouvrir le réglage".
        if (mic == Mic::Denied || mic == Mic::Restricted)
            return {QStringLiteral("Ouvrir les paramètres du système"), true, Action::AskAccess};
        if (mic != Mic::Authorised)
            return {QStringLiteral("Autoriser le micro"), true, Action::AskAccess};
        if (!trusted)
            return {QStringLiteral("Ouvrir le réglage"), true, Action::AskAccess};
        return {next, true, Action::Next};
    case 1:
        // While the user works in the practice field, Return belongs to the field.
        return {next, !fieldFocused || practice == Onboarding::Practice::Done, Action::Next};
    case 2:
        return {next, true, Action::Next};
    default:
        return {QStringLiteral("C'est parti"), true, Action::Finish};
    }
}

Status practiceStatus(Onboarding::Practice practice, const QString &failure, const QString &key)
{
    using Practice = Onboarding::Practice;
    switch (practice) {
    case Practice::Waiting:
        return {QStringLiteral("C'est un vrai essai : ce que tu dis s'écrit dans la case."), Tone::Faint};
    case Practice::Listening:
        return {
            QStringLiteral("Je t'écoute… lâche ") + key + QStringLiteral(" quand tu as fini."), Tone::Soft};
    case Practice::Writing:
        return {QStringLiteral("J'écris…"), Tone::Soft};
    case Practice::Done:
        return {QStringLiteral("Bravo, c'est toi qui as écrit ça, avec ta voix."), Tone::Matcha};
    case Practice::Failed:
        // Failed leaves the switch to show the model's own failure text in yuzu, and so does any
        // value outside the enum.
        break;
    }
    return {failure, Tone::Yuzu};
}

Border practiceBorder(Onboarding::Practice practice, bool fieldFocused)
{
    // Done wins over focus, so a finished field keeps its matcha border even when it is focused.
    if (practice == Onboarding::Practice::Done)
        return {Tone::Matcha, 2};
    if (fieldFocused)
        return {Tone::AccentText, 2};
    return {Tone::CardStroke, 1};
}

QString placeholder(const QString &key)
{
    return QStringLiteral("Essaie ici : garde ") + key + QStringLiteral(" et dis « Bonjour Nimbo »");
}

QString fieldLabel(const QString &key)
{
    return QStringLiteral("Zone d'essai. Garde ") + key + QStringLiteral(", dis Bonjour Nimbo, puis lâche.");
}

QString dotsLabel(int step)
{
    // Steps count from 0, so step 0 reads as 1 of lastStep + 1.
    return QStringLiteral("Étape %1 sur %2").arg(step + 1).arg(Onboarding::lastStep + 1);
}

QString announcement(int step, const std::optional<QString> &firstName, const QString &key)
{
    // For example, step 2 gives its title, then ". ", then its help, with the help's line break
    // kept.
    return title(step, firstName) + QStringLiteral(". ") + help(step, key);
}

QString welcomeMood(bool accessReady, bool micDenied)
{
    // Ready access gives the proud mood even when the microphone was denied.
    if (accessReady)
        return QStringLiteral("fier");
    return micDenied ? QStringLiteral("inquiet") : QStringLiteral("content");
}

QString holdSentence()
{
    return QStringLiteral("J'arrive dans dix minutes !");
}

QString handsFreeSentence()
{
    return QStringLiteral("Je te rappelle après le déjeuner.");
}

QString commandBefore()
{
    return QStringLiteral("Bonjour ") + colleague
        + QStringLiteral(", je voulais te dire que je serai sans doute un peu en retard demain.");
}

QString commandAfter()
{
    return colleague + QStringLiteral(", je serai un peu en retard demain. Désolé !");
}

} // namespace tutorial
