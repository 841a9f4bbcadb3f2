#include "checks/screens_signin.h"

#include "checks/screen_renderer.h"

#include "account/account.h"

#include <QVariantMap>

namespace checks {

namespace {

struct GateRow {
    const char *name;
    QVariantMap preview;
};

const QString state = QStringLiteral("state");
const QString code = QStringLiteral("code");
const QString issue = QStringLiteral("issue");
const QString signedOut = QStringLiteral("signedOut");

} // namespace

void renderSignInScreens(ScreenRenderer &renderer)
{
    const GateRow rows[] = {
        {"17-connexion", {{state, signedOut}}},
        {"17b-connexion-erreur", {{state, signedOut}, {issue, QStringLiteral("badCredentials")}}},
        {"17c-code", {{state, signedOut}, {code, QStringLiteral("camille.martin@exemple.fr")}}},
        {"17d-verification", {{state, QStringLiteral("checking")}}},
    };
    for (const GateRow &row : rows) {
        const ViewRecipe gate{QStringLiteral("Parlio.Account"), QStringLiteral("AccountGateView"),
            {{QStringLiteral("account"), QVariant::fromValue(&Account::shared())},
                {QStringLiteral("preview"), row.preview}}};
        renderer.shootCentred(QString::fromLatin1(row.name), gate, {1440, 810}, {1060, 760});
    }
}

} // namespace checks
