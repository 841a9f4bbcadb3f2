// The two demonstration meetings of the screen generator.
#include "checks/demo_apps.h"
#include "checks/demo_data.h"
#include "checks/utf8_text.h"

#include "meeting/meeting_store.h"

namespace checks {

namespace {

// Every demonstration meeting is finished and placed on Discord's name and desktop entry, with its
// start date, its length in seconds and its title.
Meeting onDiscord(const QDateTime &date, double seconds, const char *title)
{
    Meeting m;
    m.setStarted(date);
    m.seconds = seconds;
    m.appName = text(demo_apps::discord.name);
    m.appPath = text(demo_apps::discord.entry);
    m.status = meeting_status::done;
    m.title = text(title);
    return m;
}

} // namespace

QList<Meeting> demoMeetings(const QDateTime &now)
{
    const QString colleague = demo_names::colleague();
    // Starts 1800 s before now and lasts 1680 s (28 minutes), so it ends two minutes before now.
    Meeting launch = onDiscord(now.addSecs(-1800), 1680, "Lancement de la nouvelle offre");
    launch.summary = {text("Les premiers retours des clients sont très bons."),
        colleague + text(" propose de lancer l'offre le 1er octobre, ce qui est validé."),
        text("Tu prépares la page de présentation pour lundi."),
        colleague + text(" envoie le devis de l'imprimeur avant jeudi.")};
    launch.decisions = {text("Lancement le 1er octobre"), text("Prochain point jeudi à 10 h")};
    launch.actions = {{QStringLiteral("Toi"), text("Préparer la page de présentation pour lundi"), false},
        {colleague, text("Envoyer le devis de l'imprimeur avant jeudi"), true}};
    launch.lines = {
        {0, QStringLiteral("Toi"),
            text("Salut ") + colleague + text(", on fait le point sur le lancement de la nouvelle offre ?")},
        {5, QStringLiteral("Participants"),
            text("Les premiers retours sont très bons. Je propose qu'on lance le 1er octobre.")},
        {14, QStringLiteral("Toi"),
            text("Parfait, on part sur le 1er octobre. Je prépare la page de présentation pour lundi.")}};

    // Starts 172800 s (two days) before now and lasts 2400 s (40 minutes).
    Meeting weekly = onDiscord(now.addSecs(-172800), 2400, "Point hebdo de l'équipe");
    weekly.summary = {text("Planning de la semaine validé, deux rendez-vous clients ajoutés.")};
    weekly.actions = {{QStringLiteral("Toi"), text("Envoyer le planning à l'équipe"), false}};
    // The launch comes first, keeping the list newest first.
    return {launch, weekly};
}

} // namespace checks
