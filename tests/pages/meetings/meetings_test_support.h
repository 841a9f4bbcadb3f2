#pragma once

#include "fakes/fake_clock.h"
#include "fakes/fake_sound_output.h"
#include "fakes/manual_timeline.h"
#include "meeting/meeting.h"
#include "meeting/meeting_controller.h"
#include "platform/file_reveal.h"
#include "support/coroutine_gate.h"

#include <QStringList>
#include <QTimeZone>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

namespace meetings_test {

// The real meeting controller the pages drive, over the still parts: it sees no call, is
// never polled and, unless `account` is set, knows no account, so that a start only asks for
// one (counted in `accountAsked`). With the account, a start records on a microphone double
// (its openings and stops counted) into MeetingStore::shared(). The end-of-meeting work is a
// double that keeps each meeting it is handed and its progress report, and once
// `processGate` (if any) opens gives back `outcome` of the meeting (by default, done).
class ControllerRig {
public:
    ControllerRig();
    ~ControllerRig();
    ControllerRig(const ControllerRig &) = delete;
    ControllerRig &operator=(const ControllerRig &) = delete;

    MeetingController &controller() { return *controller_; }
    QString phase() const { return controller_->phaseName(); }
    // Starts a recording with the account on, as the header's button does; the new
    // meeting's id.
    QUuid record();

    bool account = false;
    int accountAsked = 0;
    int micOpenings = 0;
    int micStops = 0;
    QList<Meeting> processed;
    MeetingProcessor::Progress progress;
    test_support::Gate *processGate = nullptr;
    std::function<Meeting(Meeting)> outcome;

private:
    fakes::ManualClock clock_;
    std::unique_ptr<MeetingController> controller_;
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
