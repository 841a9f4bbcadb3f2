#include "account/account_state.h"

QString noticeText(AccountNotice notice)
{
    switch (notice) {
    case AccountNotice::sessionExpired:
        return QStringLiteral("Ta session a expiré. Reconnecte-toi.");
    }
    return {};
}

QString LoginIssue::text() const
{
    switch (kind) {
    case Kind::other:
        return QStringLiteral("La connexion n'a pas abouti (erreur ") + QString::number(status)
            + QStringLiteral("). Réessaie dans un instant.");
    case Kind::badEmail:
        return QStringLiteral("Entre une adresse email valide.");
    case Kind::emptyPassword:
        return QStringLiteral("Entre ton mot de passe.");
    case Kind::badCredentials:
        return QStringLiteral("Email ou mot de passe incorrect.");
    case Kind::tooMany:
        return QStringLiteral("Trop d'essais. Attends quelques minutes avant de réessayer.");
    case Kind::offline:
        return QStringLiteral("Pas de connexion à internet. Vérifie ton réseau puis réessaie.");
    case Kind::badCode:
        return QStringLiteral("Code incorrect ou expiré. Vérifie ton email ou demande un nouveau code.");
    case Kind::codeSent:
        return QStringLiteral("Nouveau code envoyé. Regarde aussi dans tes spams.");
    }
    return {};
}
