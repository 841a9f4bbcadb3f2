#include "account/local_account_help.h"

#include "account/backend.h"
#include "platform/folders.h"

#include <QDir>
#include <QFileInfo>
#include <QHostAddress>

namespace local_account_help {

namespace {

QString folderPath()
{
    // Only named and looked at, never read or written here.
    return platform::folders::supportPath() + QStringLiteral("/backend-local");
}

bool onThisMachine(const QUrl &url)
{
    if (!url.isValid())
        return false;
    const QString host = url.host();
    return host == QStringLiteral("localhost") || QHostAddress(host).isLoopback();
}

} // namespace

bool inUse()
{
    return onThisMachine(Backend::url()) && QFileInfo(folderPath()).isDir();
}

QString folder()
{
    const QString path = folderPath();
    const QString home = QDir::homePath();
    if (path.startsWith(home + u'/'))
        return u'~' + path.mid(home.size());
    return path;
}

bool accountMade()
{
    return QFileInfo(folderPath() + QStringLiteral("/compte.json")).isFile();
}

QString signInSubtitle()
{
    if (!accountMade())
        return signUp();
    return QStringLiteral("Connecte-toi au compte de cet ordinateur pour dicter avec Parlio.");
}

QString signInFooter()
{
    return QStringLiteral("Ce compte reste sur cet ordinateur : rien ne part en ligne.");
}

QString startOver()
{
    return QStringLiteral("Pour repartir de zéro : quitte Parlio, supprime le dossier ") + folder()
        + QStringLiteral(", puis relance Parlio.");
}

QString otherAddress()
{
    return QStringLiteral("Le Parlio de cet ordinateur appartient à un seul compte, créé à la première "
                          "connexion avec une autre adresse. Connecte-toi avec celle-ci. ")
        + startOver();
}

QString wrongAddressOrPassword()
{
    return QStringLiteral("Le Parlio de cet ordinateur appartient à un seul compte, celui de la première "
                          "connexion : vérifie que c'est bien son adresse. ")
        + startOver();
}

QString signUp()
{
    if (accountMade())
        return QStringLiteral("Cet ordinateur a déjà son compte, celui de la première connexion. ")
            + startOver();
    return QStringLiteral("Sur cet ordinateur, la première connexion crée le compte : entre l'adresse et "
                          "le mot de passe de ton choix.");
}

QString forgottenPassword()
{
    return QStringLiteral("Le mot de passe du compte de cet ordinateur ne se récupère pas. ") + startOver();
}

} // namespace local_account_help
