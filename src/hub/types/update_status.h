#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace hub {

// The update manager as the hub's update card and the settings' updates section see it: the
// pending version and its key points, the check state, the automatic-check switch and the two
// actions. The update manager (`Updater`, beside the hub) implements it; the views hide what
// they show of it while they have none.
//
// QML: the property type `UpdateStatus` of Parlio.Hub.Types.
class UpdateStatus : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The update manager implements it")
    // Empty while nothing is pending.
    Q_PROPERTY(QString pendingVersion READ pendingVersionText NOTIFY pendingChanged)
    Q_PROPERTY(bool pendingMandatory READ pendingMandatory NOTIFY pendingChanged)
    Q_PROPERTY(QStringList popupHighlights READ popupHighlights NOTIFY pendingChanged)
    Q_PROPERTY(bool canCheckForUpdates READ canCheckForUpdates NOTIFY canCheckForUpdatesChanged)
    // Invalid while no check has run.
    Q_PROPERTY(QDateTime lastCheck READ lastCheckValue NOTIFY lastCheckChanged)
    Q_PROPERTY(bool automaticallyChecks READ automaticallyChecks WRITE setAutomaticallyChecks NOTIFY
            automaticallyChecksChanged)
    // What the last check the user asked for found when it showed no release; empty otherwise.
    Q_PROPERTY(QString checkNote READ checkNote NOTIFY checkNoteChanged)
public:
    using QObject::QObject;

    virtual QString pendingVersionText() const = 0;
    virtual bool pendingMandatory() const = 0;
    virtual QStringList popupHighlights() const = 0;
    virtual bool canCheckForUpdates() const = 0;
    virtual QDateTime lastCheckValue() const = 0;
    virtual bool automaticallyChecks() const = 0;
    virtual void setAutomaticallyChecks(bool on) = 0;
    virtual QString checkNote() const = 0;

    // Installs the pending version (or shows its release, or looks for one).
    Q_INVOKABLE virtual void showPendingUpdate() = 0;
    // A check the user asked for.
    Q_INVOKABLE virtual void checkForUpdates() = 0;

Q_SIGNALS:
    void pendingChanged();
    void canCheckForUpdatesChanged();
    void lastCheckChanged();
    void automaticallyChecksChanged();
    void checkNoteChanged();
};

} // namespace hub
