#include "audio/relay/relay_failure.h"

#include "account/local_account_help.h"

#include "store/dictation.h"

QString RelayFailure::message() const
{
    // The local backend's causes say what to do, since no waiting on the network mends them.
    switch (cause) {
    case LocalCause::NoModel:
        return QStringLiteral(
            "Aucun modèle de transcription : active « Transcrire sur cet ordinateur » dans les réglages");
    case LocalCause::ModelLoading:
        return QStringLiteral("Le modèle de transcription se charge : réessaie dans un instant");
    case LocalCause::ModelUnreadable:
        return QStringLiteral("Modèle de transcription illisible : désactive puis réactive "
                              "« Transcrire sur cet ordinateur » dans les réglages");
    case LocalCause::Busy:
        return QStringLiteral(
            "Une autre transcription est en cours sur cet ordinateur : réessaie dans un instant");
    case LocalCause::NoAnswer:
        return QStringLiteral("Le modèle de cet ordinateur n'a pas répondu à temps : réessaie avec une "
                              "dictée plus courte");
    case LocalCause::NotRunning:
        return local_account_help::notRunning();
    case LocalCause::EngineFailed:
        return QStringLiteral("Le moteur de transcription de cet ordinateur a échoué : réessaie");
    case LocalCause::None:
        break;
    }
    switch (kind) {
    case Kind::Service:
        return QStringLiteral("Le service n'a pas répondu (") + QString::number(status) + u')';
    case Kind::NotConnected:
        return QStringLiteral("Connecte-toi à Parlio");
    case Kind::DailyLimit:
        return QStringLiteral("Limite du jour atteinte");
    case Kind::Busy:
        return QStringLiteral("Trop de demandes, réessaie dans un instant");
    case Kind::TooLong:
        return QStringLiteral("Trop long pour être envoyé");
    case Kind::Offline:
        return QStringLiteral("Pas de connexion");
    // The history keeps these words and shows them as they are.
    case Kind::UnreadableAnswer:
        return Dictation::unreadableAnswerFailure();
    case Kind::OversizedAnswer:
        return Dictation::oversizedAnswerFailure();
    // Only a voice command shows this: the clean-up does without, and the translation and the
    // summary say it in their own words.
    case Kind::HostedOnly:
        return QStringLiteral("Les commandes vocales demandent le service hébergé : le service local de "
                              "cet ordinateur ne les fait pas");
    }
    return {};
}

QString RelayFailure::pillMessage() const
{
    // The advice names an address and a script: more than a line of the pill holds.
    if (cause == LocalCause::NotRunning)
        return local_account_help::notRunningInBrief();
    return message();
}

QString RelayFailure::practiceMessage() const
{
    // The connection worked when an answer came: checking it would not help.
    const bool answered
        = kind == Kind::UnreadableAnswer || kind == Kind::OversizedAnswer || kind == Kind::HostedOnly;
    if (cause != LocalCause::None || answered)
        return QStringLiteral("Ça n'a pas marché. ") + message() + u'.';
    return QStringLiteral("Ça n'a pas marché. Vérifie ta connexion à internet, puis réessaie.");
}
