/*
 * Builds the French texts of the updates section from a version or the time of the last check;
 * checkDetail combines an optional note with lastCheckDetail.
 */
#include "settings/settings_updates_text.h"

#include "store/app_info.h"

#include <QLocale>

namespace hub {

QString UpdatesSectionText::pendingDetail(const QString &version)
{
    return QStringLiteral("Version ") + version + QStringLiteral(" prête à installer.");
}

QString UpdatesSectionText::installedTitle()
{
    return QStringLiteral("Version installée : ") + AppInfo::version();
}

QString UpdatesSectionText::lastCheckDetail(const QDateTime &lastCheck)
{
    if (!lastCheck.isValid())
        return QStringLiteral("Pas encore vérifiée.");
    // An abbreviated date and a short time, in the user's locale and time zone.
    const QLocale locale;
    const QDateTime local = lastCheck.toLocalTime();
    return QStringLiteral("Dernière vérification : ")
        + locale.toString(local.date(), QStringLiteral("d MMM yyyy")) + u' '
        + locale.toString(local.time(), QLocale::ShortFormat);
}

QString UpdatesSectionText::checkDetail(const QString &note, const QDateTime &lastCheck)
{
    if (note.isEmpty())
        return lastCheckDetail(lastCheck);
    // With a note but no valid check, the note stands alone, so "Pas encore vérifiée." never
    // follows it; with both, the note comes first, then a space and the dated detail.
    return lastCheck.isValid() ? note + u' ' + lastCheckDetail(lastCheck) : note;
}

} // namespace hub
