#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace hub {

// The texts of the settings' updates section, which is otherwise a plain view over the
// update manager.
class UpdatesSectionText : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    // "Version 2.3 prête à installer."
    Q_INVOKABLE static QString pendingDetail(const QString &version);
    // "Version installée : " and the running version.
    Q_INVOKABLE static QString installedTitle();
    // "Pas encore vérifiée." for an invalid date, else "Dernière vérification : " and the
    // date and time in the user's locale and time zone.
    Q_INVOKABLE static QString lastCheckDetail(const QDateTime &lastCheck);
    // The version row's explanation: what the last check asked for here found (`note`,
    // empty for none), then the date of the last check when there was one.
    Q_INVOKABLE static QString checkDetail(const QString &note, const QDateTime &lastCheck);
};

} // namespace hub
