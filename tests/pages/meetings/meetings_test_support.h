#pragma once

#include "fakes/fake_sound_output.h"
#include "fakes/manual_timeline.h"
#include "meeting/meeting.h"
#include "platform/file_reveal.h"

#include <QObject>
#include <QStringList>
#include <QTimeZone>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

namespace meetings_test {

// What QML sees of the meeting controller, with every call recorded ("start(,)", "stop()",
// "retry(<id>)", "deleteMeeting(<id>)"). deleteMeeting removes the meeting from `store` as
// the real controller does once it has stopped a recording.
class ControllerDouble : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString phase MEMBER phase NOTIFY changed)
    Q_PROPERTY(QVariantMap steps MEMBER steps NOTIFY changed)

public:
    QString phase = QStringLiteral("idle");
    QVariantMap steps;
    QStringList calls;
    std::function<void(const QString &)> onDelete;

    void set(const QString &newPhase, const QVariantMap &newSteps = {})
    {
        phase = newPhase;
        steps = newSteps;
        Q_EMIT changed();
    }

    Q_INVOKABLE void start(const QString &appName, const QString &appPath)
    {
        calls << QStringLiteral("start(%1,%2)").arg(appName, appPath);
    }
    Q_INVOKABLE void stop() { calls << QStringLiteral("stop()"); }
    Q_INVOKABLE void retry(const QString &meetingId) { calls << QStringLiteral("retry(%1)").arg(meetingId); }
    Q_INVOKABLE void deleteMeeting(const QString &meetingId)
    {
        calls << QStringLiteral("deleteMeeting(%1)").arg(meetingId);
        if (onDelete)
            onDelete(meetingId);
    }

Q_SIGNALS:
    void changed();
};

// Records the files it is asked to show.
class RevealDouble final : public platform::FileReveal {
public:
    QStringList *shown;
    explicit RevealDouble(QStringList *log)
        : shown(log)
    {
    }
    void reveal(const QString &path) override { shown->append(path); }
};

// What each test runs with (meetings_test_setup.cpp): the interface sounds played, the
// timeline the copied mark waits on, the files revealed, the save dialog's questions and
// the answer it gives (none: cancelled).
struct Fixtures {
    std::shared_ptr<fakes::FakeSoundOutput::Log> sounds;
    fakes::ManualTimeline *timeline = nullptr;
    QStringList revealed;
    QStringList asked;
    std::optional<QString> answer;
};
Fixtures &fixtures();

// 2025-06-03 14:05 in Paris, a Tuesday.
QDateTime tuesdayAfternoon();
QTimeZone paris();

// A finished meeting of `seconds` with a summary, a decision, one action of the user's and
// one of a participant's, and three transcript lines.
Meeting finished(const QString &title = QStringLiteral("Budget Q3"), double seconds = 95);

} // namespace meetings_test
