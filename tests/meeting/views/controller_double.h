/*
 * Exposes the controller's properties to the views as plain members behind one changed signal, and
 * records each invokable call the views make as a text entry in calls, so a test sets state with
 * set and then reads calls to see what the views asked for.
 */
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

// What the panel's views see of the meeting controller, with every call written down.
class ControllerDouble : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString phase MEMBER phase NOTIFY changed)
    Q_PROPERTY(QString promptAppName MEMBER promptAppName NOTIFY changed)
    Q_PROPERTY(QString promptAppPath MEMBER promptAppPath NOTIFY changed)
    Q_PROPERTY(QString doneMeetingId MEMBER doneMeetingId NOTIFY changed)
    Q_PROPERTY(QString failedMessage MEMBER failedMessage NOTIFY changed)
    Q_PROPERTY(double elapsed MEMBER elapsed NOTIFY changed)
    Q_PROPERTY(QVariantList liveLines MEMBER liveLines NOTIFY changed)
    Q_PROPERTY(QString liveIssue MEMBER liveIssue NOTIFY changed)
    Q_PROPERTY(bool liveOn MEMBER liveOn NOTIFY changed)
    Q_PROPERTY(QString processingStep MEMBER processingStep NOTIFY changed)
    Q_PROPERTY(bool hasProcessingStep MEMBER hasProcessingStep NOTIFY changed)

public:
    // The views start in the idle phase.
    QString phase = QStringLiteral("idle");
    QString promptAppName;
    QString promptAppPath;
    QString doneMeetingId;
    QString failedMessage;
    double elapsed = 0;
    QVariantList liveLines;
    QString liveIssue;
    bool liveOn = false;
    QString processingStep;
    bool hasProcessingStep = false;

    // Entries look like start(name,path), dismiss, stop, openMeeting(id) or hideShown(phase), in
    // call order.
    QStringList calls;

    // Writes through the property system by name, then emits changed so every bound property is
    // read again.
    void set(const char *name, const QVariant &value)
    {
        setProperty(name, value);
        Q_EMIT changed();
    }

    Q_INVOKABLE void start(const QString &appName, const QString &appPath)
    {
        calls << QStringLiteral("start(%1,%2)").arg(appName, appPath);
    }
    Q_INVOKABLE void dismiss() { calls << QStringLiteral("dismiss"); }
    Q_INVOKABLE void stop() { calls << QStringLiteral("stop"); }
    Q_INVOKABLE void openMeeting(const QString &id) { calls << QStringLiteral("openMeeting(%1)").arg(id); }
    Q_INVOKABLE void hideShown(const QString &phaseShown)
    {
        calls << QStringLiteral("hideShown(%1)").arg(phaseShown);
    }

Q_SIGNALS:
    void changed();
};
