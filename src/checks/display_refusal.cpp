#include "checks/display_refusal.h"

#include <QStringList>

namespace checks {

namespace {

// " : « :987 » injoignable" or " : « :5 » refuse l'accès" after the need of an X11 display;
// nothing when none was named.
QString x11Trouble(const X11Found &x11)
{
    if (x11.name.isEmpty())
        return {};
    return QStringLiteral(" : « ") + x11.name
        + (x11.refused ? QStringLiteral(" » refuse l'accès") : QStringLiteral(" » injoignable"));
}

QString troubleWords(const DisplayFound &found, bool several)
{
    if (several)
        return QStringLiteral("aucune ne peut servir");
    switch (found.trouble) {
    case PlatformTrouble::waylandPluginMissing:
        return QStringLiteral("le module Wayland de Qt n'est pas installé");
    case PlatformTrouble::noCompositor:
        return QStringLiteral("aucun compositeur Wayland ne répond");
    case PlatformTrouble::notADesktop:
        break;
    }
    return QStringLiteral("ce n'est ni X11 (xcb) ni Wayland");
}

} // namespace

QString displayRefusal(const QString &what, const DisplayFound &found)
{
    const QString need = QStringLiteral("besoin d'un affichage X11 (DISPLAY)");
    if (found.x11Tried)
        return QStringLiteral("Parlio : ") + what + QStringLiteral(" a ") + need + x11Trouble(found.x11)
            + QStringLiteral(".\n");
    const NamedPlatforms &named = found.named;
    const bool several = named.value.split(u';', Qt::SkipEmptyParts).size() > 1;
    // What to unset: the variable, or the argument with its value.
    const QString unset = named.namedBy == QLatin1String("QT_QPA_PLATFORM")
        ? named.namedBy
        : named.namedBy + u' ' + named.value;
    QString line = QStringLiteral("Parlio : ") + what + QStringLiteral(" ne peut pas utiliser ")
        + (several ? QStringLiteral("les plateformes « ") : QStringLiteral("la plateforme « ")) + named.value
        + QStringLiteral(" » (") + named.namedBy + QStringLiteral(") : ") + troubleWords(found, several);
    if (found.x11.answers)
        line += QStringLiteral(" ; retire ") + unset + QStringLiteral(" pour passer par l'affichage X11 « ")
            + found.x11.name + QStringLiteral(" »");
    else
        line += QStringLiteral(" ; sans ") + unset + QStringLiteral(", il faut un affichage X11 (DISPLAY)")
            + x11Trouble(found.x11);
    return line + QStringLiteral(".\n");
}

} // namespace checks
