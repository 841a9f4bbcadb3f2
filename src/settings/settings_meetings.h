#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// What the live-text switch needs of the meeting flow: whether a recording is under way,
// and starting or stopping its live transcript. The meeting controller installs itself;
// until it does there is no recording to act on.
class MeetingLiveSwitch {
public:
    virtual ~MeetingLiveSwitch() = default;

    virtual bool recording() const = 0;
    virtual void startLive() = 0;
    virtual void stopLive() = 0;

    // Null until the meeting flow installed itself.
    static MeetingLiveSwitch *shared();
    // Takes no ownership; null withdraws. Undone with the process's other hooks
    // (`platform::resets`).
    static void install(MeetingLiveSwitch *meetings);
};

// The meetings section's follow-up to the live-text switch (QML singleton `SettingsMeetings`).
class SettingsMeetings : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    // After the page stored the live-text switch: reads the setting back; on, it starts the
    // live transcript of a recording under way (nothing while idle); off, it stops it in any
    // phase.
    Q_INVOKABLE static void liveTextStored();
};
