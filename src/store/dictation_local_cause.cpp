// Whether a failed dictation's cause lies on this computer rather than with the service.
#include "store/dictation.h"

#include <QRegularExpression>

namespace {

// What runs from before records carried `localCause` wrote as the failure of a cause on this
// computer: the sentences their pill said. Frozen as those runs wrote them; a cause added or
// reworded since is told by the record's own flag.
bool earlierLocalSentence(const QString &failure)
{
    static const QStringList sentences{
        QStringLiteral(
            "Aucun modèle de transcription : active « Transcrire sur cet ordinateur » dans les réglages"),
        QStringLiteral("Aucun modèle de transcription utilisable sur cet ordinateur"),
        QStringLiteral("Le modèle de transcription se charge : réessaie dans un instant"),
        QStringLiteral("Modèle de transcription illisible : désactive puis réactive « Transcrire sur cet "
                       "ordinateur » dans les réglages"),
        QStringLiteral("Modèle de transcription illisible : active « Transcrire sur cet ordinateur » dans "
                       "les réglages pour savoir pourquoi"),
        QStringLiteral("Une autre transcription est en cours sur cet ordinateur : réessaie dans un instant"),
        QStringLiteral("Le modèle de cet ordinateur n'a pas répondu à temps : réessaie avec une dictée plus "
                       "courte"),
        QStringLiteral("Le modèle n'est pas encore prêt : réessaie dans un instant"),
        QStringLiteral("Le modèle se prépare : réessaie dans un instant"),
        QStringLiteral("Le modèle est prêt : réessaie"),
        QStringLiteral("Transcription sur l'ordinateur impossible, dictée gardée"),
        // The on-device model's words for a take it could not read, which only the fallback
        // after a failed relay wrote as they were (with the model chosen, the sentence above).
        QStringLiteral("Impossible de lire l’enregistrement."),
        QStringLiteral("Modèle local pas prêt"),
        QStringLiteral("Les commandes vocales demandent le service hébergé : le service local de cet "
                       "ordinateur ne les fait pas"),
    };
    // The same sentences with a figure or the model's own failure inside.
    static const QRegularExpression shaped(
        QStringLiteral(
            "^(?:Le modèle se télécharge \\(\\d{1,3} %\\) : réessaie quand il est prêt"
            "|(?:Chargement|Téléchargement) du modèle raté(?: : .*)?\\. Réessaie dans les réglages)$"),
        QRegularExpression::DotMatchesEverythingOption);
    return sentences.contains(failure) || shaped.match(failure).hasMatch();
}

} // namespace

bool Dictation::failedOnThisComputer() const
{
    if (!failure || failure->trimmed().isEmpty())
        return false;
    if (localCause)
        return *localCause;
    return earlierLocalSentence(failure->trimmed());
}
