/*
 * Builds the fixed data the meetings pages' tests share: a Paris time zone, a Tuesday-afternoon
 * start in that zone, and a finished meeting with a summary, a decision, two actions and three
 * transcript lines.
 */
#include "meetings_test_support.h"

namespace meetings_test {

QTimeZone paris()
{
    return QTimeZone(QByteArrayLiteral("Europe/Paris"));
}

QDateTime tuesdayAfternoon()
{
    return QDateTime(QDate(2025, 6, 3), QTime(14, 5), paris());
}

Meeting finished(const QString &title, double seconds)
{
    Meeting m;
    m.setStarted(tuesdayAfternoon());
    m.seconds = seconds;
    m.appName = QStringLiteral("Zoom");
    m.appPath = QStringLiteral("/usr/share/applications/zoom.desktop");
    m.status = meeting_status::done;
    m.title = title;
    m.summary = {QStringLiteral("Le budget tient."), QStringLiteral("Deux postes bougent.")};
    m.decisions = {QStringLiteral("On valide le budget")};
    m.actions = {{QStringLiteral("Toi"), QStringLiteral("Envoyer le tableau"), false},
        {QStringLiteral("Léa"), QStringLiteral("Relire les chiffres"), false}};
    // The last line starts at 3725.9 s, which is past an hour and beyond the default 95-second
    // meeting length.
    m.lines = {{0, QStringLiteral("Toi"), QStringLiteral("Bonjour Léa, on parle du Budget.")},
        {5, QStringLiteral("Participants"), QStringLiteral("Le budget tient, je pense.")},
        {3725.9, QStringLiteral("Toi"), QStringLiteral("Parfait, merci.")}};
    return m;
}

} // namespace meetings_test
