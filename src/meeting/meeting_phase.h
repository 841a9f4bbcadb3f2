#pragma once

#include <QString>
#include <QUuid>

// Where the meeting flow stands, with what each stage shows: the offered application, the
// finished meeting, the failure's message.
struct MeetingPhase {
    enum class Kind { prompt, recording, processing, done, failed, idle };

    Kind kind = Kind::idle;
    QString appName; // prompt
    QString appPath; // prompt; may be empty
    QUuid meeting; // done
    QString message; // failed

    static MeetingPhase idle() { return {}; }
    static MeetingPhase prompt(QString name, QString path)
    {
        return {Kind::prompt, std::move(name), std::move(path), {}, {}};
    }
    static MeetingPhase recording() { return {Kind::recording, {}, {}, {}, {}}; }
    static MeetingPhase processing() { return {Kind::processing, {}, {}, {}, {}}; }
    static MeetingPhase done(const QUuid &meeting) { return {Kind::done, {}, {}, meeting, {}}; }
    static MeetingPhase failed(QString message) { return {Kind::failed, {}, {}, {}, std::move(message)}; }

    // The name QML reads: "prompt", "recording", "processing", "done", "failed", "idle".
    QString name() const;

    // Equal kinds, and for an offer the same application and path, for a report the same
    // meeting, for a failure the same message.
    friend bool operator==(const MeetingPhase &a, const MeetingPhase &b)
    {
        if (a.kind != b.kind)
            return false;
        switch (a.kind) {
        case Kind::prompt:
            return a.appName == b.appName && a.appPath == b.appPath;
        case Kind::done:
            return a.meeting == b.meeting;
        case Kind::failed:
            return a.message == b.message;
        default:
            return true;
        }
    }
};
