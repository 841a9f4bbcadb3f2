#pragma once

#include "meeting/live_chunk.h"
#include "meeting/live_display.h"
#include "meeting/live_microphone.h"
#include "meeting/live_slice.h"
#include "meeting/live_transcript.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <map>
#include <memory>
#include <optional>

class LocalWhisper;
namespace platform {
class HeldFolder;
class Timeline;
} // namespace platform

// What a test may put in place of the program's own for a LiveNotes.
struct LiveNotesSetup {
    // The on-device model; null: LocalWhisper::shared().
    LocalWhisper *model = nullptr;
    // Where the slice folder is made; none: the private scratch folder.
    std::optional<QString> scratch;
    // The tracks' host clock; null: the shared one.
    platform::Timeline *timeline = nullptr;
};

// The live transcript of a meeting. Two tracks, the user's ("Toi", fed by the live
// microphone) and the other participants' ("Participants", fed by their capture), cut the
// call into slices while somebody watches the live text; each side keeps at most two slices
// waiting and transcribes one at a time. The answers become timed lines, shown echo-filtered
// and capped, and recorded whole with the stretches they cover for the end of the meeting.
//
// Its slices live in a private folder of its own under the scratch folder
// ("parlio-direct-XXXXXX", meeting_scratch.h), made at creation, held while it lives and
// removed by its own stop() only, so that a meeting started while the previous one finishes
// keeps its slices, and a folder left by a killed run is swept at the next launch. Main thread; the tracks'
// and the microphone's callbacks come back to it queued and find it gone without harm.
class LiveNotes final : public QObject, public LiveTranscript {
    Q_OBJECT
public:
    using Setup = LiveNotesSetup;

    // The text of every problem the live text shows.
    static QString issueText();
    // The most slices that wait per side.
    static constexpr qsizetype maxWaiting = 2;

    // `meetingStart` on the monotonic host clock; `microphone` makes the live microphone.
    LiveNotes(double meetingStart, LiveMicrophone::Factory microphone, Setup setup = {});
    ~LiveNotes() override;

    // A live transcript per meeting, with the live microphone `microphone` makes.
    static LiveTranscript::Factory factory(LiveMicrophone::Factory microphone);

    std::shared_ptr<LiveTrack> system() override { return system_; }
    void startMic() override;
    void setWatching(bool watching) override;
    void close() override;
    QCoro::Task<LiveRecord> finish() override;
    void stop() override;

    // The slice folder; empty when it could not be made.
    QString folder() const { return folder_; }

private:
    struct Flight;

    void wireTrack(LiveTrack &track);
    void enqueue(const LiveChunk &chunk);
    void pump(const QString &who);
    void finished(const LiveChunk &chunk, live_slice::Result result);
    void cover(const QString &who, double start, double seconds);
    void trackFailed(const QString &who);
    void micState(bool hearing);
    bool sideBroken() const;
    void tell(std::optional<QString> issue);
    LiveTrackRecord &recordOf(const QString &who);

    static QCoro::Task<> run(QPointer<LiveNotes> self, LiveChunk chunk, std::optional<QString> language,
        QPointer<LocalWhisper> model, std::shared_ptr<SliceCancel> cancel);

    std::shared_ptr<LiveTrack> mic_;
    std::shared_ptr<LiveTrack> system_;
    const LiveMicrophone::Factory microphoneFactory_;
    const QPointer<LocalWhisper> model_;
    const std::optional<QString> language_;
    std::unique_ptr<platform::HeldFolder> held_;
    QString folder_;
    std::unique_ptr<LiveMicrophone> micTap_;
    std::map<QString, QList<LiveChunk>> waiting_;
    std::map<QString, std::shared_ptr<Flight>> running_;
    LiveDisplay display_;
    std::shared_ptr<LiveRecord> record_ = std::make_shared<LiveRecord>();
    std::optional<QString> requestIssue_;
    bool stopped_ = false;
    bool watching_ = false;
    bool finishing_ = false;
    bool micBroken_ = false;
    bool systemBroken_ = false;
};
