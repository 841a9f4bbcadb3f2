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

// The cause, which every way of telling it starts with.
QString notRunningCause()
{
    return QStringLiteral("Le service local de cet ordinateur ne tourne pas");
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

QString notRunning()
{
    const QString opening = notRunningCause();
    // run.sh starts the local backend on a port of that run and stops it with Parlio: starting
    // both again is the one way back. Without a backend address (the screen generator's
    // demonstrations) that is the advice too.
    const QUrl url = Backend::url();
    if (qEnvironmentVariable("PARLIO_LOCAL_BACKEND_BY_RUN") == QStringLiteral("1") || !url.isValid())
        return opening
            + QStringLiteral(" : quitte Parlio et relance-le avec ./scripts/run.sh, qui démarre ce service");
    // run.sh starts nothing when an address is configured: the user named it, and brings up
    // what listens there.
    const QString address = url.toDisplayString();
    if (!qEnvironmentVariableIsEmpty("PARLIO_BACKEND_URL"))
        return opening
            + QStringLiteral(" à %1, l'adresse de PARLIO_BACKEND_URL : démarre-le à cette adresse, ou quitte "
                             "Parlio et relance-le avec ./scripts/run.sh sans PARLIO_BACKEND_URL, qui "
                             "démarre ce service")
                  .arg(address);
    return opening
        + QStringLiteral(" à %1, l'adresse choisie à la compilation de Parlio : démarre-le à cette adresse")
              .arg(address);
}

QString notRunningInBrief()
{
    return notRunningCause() + QStringLiteral(" : l'historique dit comment le démarrer");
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
