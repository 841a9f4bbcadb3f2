#include "meeting_bench_data.h"

namespace meeting_bench {

namespace {

const QStringList sentences = {
    QStringLiteral("On fait le point sur le planning de la semaine et sur les rendez-vous clients de jeudi."),
    QStringLiteral("Je propose qu'on décale la présentation à vendredi, le temps de finir les maquettes."),
    QStringLiteral(
        "Les premiers retours sont bons, il reste à simplifier l'inscription sur la page d'accueil."),
    QStringLiteral("Ok."),
    QStringLiteral("Je m'en occupe demain matin et je te fais un retour dans la journée."),
    QStringLiteral("Est-ce que quelqu'un a des nouvelles du fournisseur pour les écrans ?"),
};

} // namespace

QList<MeetingLine> twoHourLines(int count)
{
    QList<MeetingLine> lines;
    lines.reserve(count);
    const double step = 7200.0 / count;
    for (int i = 0; i < count; ++i) {
        const bool you = i % 3 == 1;
        // Every fifth "Toi" line repeats what was just heard.
        const QString &text = you && i % 5 == 1 ? sentences[(i - 1) % 6] : sentences[(i * 7) % 6];
        lines.append({i * step, you ? QStringLiteral("Toi") : QStringLiteral("Participants"), text});
    }
    return lines;
}

Meeting twoHourMeeting(int number)
{
    Meeting meeting;
    meeting.date = 787000000 + number * 86400.0;
    meeting.seconds = 7200;
    meeting.appName = QStringLiteral("Zoom");
    meeting.appPath = QStringLiteral("/usr/share/applications/zoom.desktop");
    meeting.status = QStringLiteral("done");
    meeting.title = QStringLiteral("Réunion %1").arg(number);
    meeting.summary = {sentences[0], sentences[1], sentences[2]};
    meeting.decisions = {sentences[1]};
    meeting.actions = {{QStringLiteral("Toi"), sentences[4], false}};
    meeting.lines = twoHourLines();
    return meeting;
}

} // namespace meeting_bench
