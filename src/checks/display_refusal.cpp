#include "checks/display_refusal.h"

#include <QStringList>

#include <utility>

namespace checks {

namespace {

// The display `name` names without its screen part (":1" for ":1.5", "hôte:0" for
// "hôte:0.2"), and that part (after the dot); the host may hold dots, the display's
// number never does.
std::pair<QString, QString> withoutScreen(const QString &name)
{
    const qsizetype colon = name.lastIndexOf(u':');
    const qsizetype dot = name.indexOf(u'.', colon + 1);
    if (colon < 0 || dot < 0)
        return {name, {}};
    return {name.left(dot), name.mid(dot + 1)};
}

// What went wrong at the X11 display named, after the need of one (" : « :987 »
// injoignable"); nothing when none was named. Where the name itself is wrong, what to name.
QString x11Trouble(const X11Found &x11)
{
    if (x11.name.isEmpty())
        return {};
    const QString quoted = QStringLiteral("« ") + x11.name + QStringLiteral(" »");
    switch (x11.answer) {
    case platform::X11Display::Refused:
        return QStringLiteral(" : ") + quoted + QStringLiteral(" refuse l'accès");
    case platform::X11Display::NoSuchScreen: {
        const auto [display, screen] = withoutScreen(x11.name);
        return QStringLiteral(" : le serveur de ") + quoted + QStringLiteral(" n'a pas d'écran ") + screen
            + QStringLiteral(" ; utilise « ") + display + QStringLiteral(" »");
    }
    case platform::X11Display::Malformed:
        return QStringLiteral(" : ") + quoted
            + QStringLiteral(" n'est pas un nom d'affichage, qui s'écrit « :0 » ou « :0.1 »");
    case platform::X11Display::Answers:
    case platform::X11Display::Unreachable:
        break;
    }
    return QStringLiteral(" : ") + quoted + QStringLiteral(" injoignable");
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
    if (found.x11.answers())
        line += QStringLiteral(" ; retire ") + unset + QStringLiteral(" pour passer par l'affichage X11 « ")
            + found.x11.name + QStringLiteral(" »");
    else
        line += QStringLiteral(" ; sans ") + unset + QStringLiteral(", il faut un affichage X11 (DISPLAY)")
            + x11Trouble(found.x11);
    return line + QStringLiteral(".\n");
}

} // namespace checks
