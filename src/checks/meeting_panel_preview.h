#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>

namespace checks {

// The inputs the meeting panel's views read of the meeting controller, held for the screens
// and the card renderer: they write each state straight in, and nothing is detected,
// recorded or sent. It carries the controller's QML-facing names; its actions do nothing.
class MeetingPanelPreview : public QObject {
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
    Q_PROPERTY(bool hasProcessingStep READ hasProcessingStep NOTIFY changed)

public:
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

    bool hasProcessingStep() const { return !processingStep.isEmpty(); }

    Q_INVOKABLE void start(const QString &, const QString &) { }
    Q_INVOKABLE void dismiss() { }
    Q_INVOKABLE void stop() { }
    Q_INVOKABLE void openMeeting(const QString &) { }
    Q_INVOKABLE void hideShown(const QString &) { }

Q_SIGNALS:
    void changed();
};

} // namespace checks
