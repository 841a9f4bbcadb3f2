#pragma once

#include "meeting/meeting.h"
#include "platform/m4a_writer.h"
#include "platform/timeline.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QList>

namespace meeting_bench {

// A two-hour meeting: about 2,400 lines, the speakers taking turns every few seconds, with
// some of the other side's words heard again on the user's side.
QList<MeetingLine> twoHourLines(int count = 2400);
// A meeting holding those lines and a written summary.
Meeting twoHourMeeting(int number);

// `seconds` of speech-like sound (a voice's pitch, syllables, pauses) as the meeting's
// recorders write it; false when the file could not be written whole.
bool writeSpeechLikeRecording(const QString &path, double seconds,
    platform::M4aWriter::Layout layout = platform::M4aWriter::Layout::Whole);
// A timed transcript of one side of `seconds`: a line of about fifteen words every 6 s.
QJsonArray segmentsEverySixSeconds(const QString &side, double seconds);

// Pauses that end at once, so only the relay's answers take time.
class ImmediateTimeline final : public platform::Timeline {
public:
    qint64 nowMs() const override { return clock_.elapsed(); }
    void after(std::chrono::milliseconds, QObject *context, std::function<void()> work) override;

private:
    QElapsedTimer clock_ = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
};

} // namespace meeting_bench
