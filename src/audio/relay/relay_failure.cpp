#include "audio/relay/relay_failure.h"

QString RelayFailure::message() const
{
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
    }
    return {};
}
