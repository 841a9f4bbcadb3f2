#pragma once

#include "meeting/call_memory.h"
#include "meeting/meeting.h"
#include "meeting/meeting_parts.h"
#include "meeting/meeting_phase.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

// The meeting flow: polls call detection every 2 s and offers notes once a known call
// application has recorded the microphone steadily for 4 s; records a meeting (the user's
// microphone, the other participants, the live transcript while the user wants it); ends it
// on request, 12 s after the call application went quiet or past two hours; then runs the
// end-of-meeting work and keeps its outcome in the meetings file. Everything it does is
// published for the meeting panel and the hub's meeting pages.
//
// One controller lives for the whole run (shared(); the application makes it with the
// desktop's parts). Main thread only: its timers, the microphone's opening, the
// participants' start and the end-of-meeting work come back here before they touch it.
// Durations run on the monotonic clock of MeetingParts::timeline, never on wall dates.
class MeetingController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application makes the one meeting controller.")

    // "prompt", "recording", "processing", "done", "failed" or "idle".
    Q_PROPERTY(QString phase READ phaseName NOTIFY changed)
    Q_PROPERTY(QString promptAppName READ promptAppName NOTIFY changed)
    Q_PROPERTY(QString promptAppPath READ promptAppPath NOTIFY changed)
    // The finished meeting's id, without braces, while the phase is "done".
    Q_PROPERTY(QString doneMeetingId READ doneMeetingId NOTIFY changed)
    Q_PROPERTY(QString failedMessage READ failedMessage NOTIFY changed)
    // Seconds recorded so far, refreshed every second while recording.
    Q_PROPERTY(double elapsed READ elapsed NOTIFY changed)
    // The live transcript's lines, maps {t, who, text}.
    Q_PROPERTY(QVariantList liveLines READ liveLinesForViews NOTIFY changed)
    // The live transcript's problem, "" when there is none.
    Q_PROPERTY(QString liveIssue READ liveIssueForViews NOTIFY changed)
    Q_PROPERTY(bool liveOn READ liveOn NOTIFY changed)
    Q_PROPERTY(QString processingStep READ processingStepForViews NOTIFY changed)
    Q_PROPERTY(bool hasProcessingStep READ hasProcessingStep NOTIFY changed)
    // Meeting id (without braces) → latest step text of its end-of-meeting work, "" for none.
    Q_PROPERTY(QVariantMap steps READ stepsForViews NOTIFY changed)
    // The panel shows the live text; handed to each live transcript.
    Q_PROPERTY(bool liveWatching READ liveWatching WRITE setLiveWatching NOTIFY changed)

public:
    explicit MeetingController(MeetingParts parts, QObject *parent = nullptr);
    ~MeetingController() override;

    // The run's controller, made with the desktop's parts on first use unless the
    // application or a test installed one.
    static MeetingController &shared();
    static void install(std::unique_ptr<MeetingController> controller);
    static bool installed();

    // "meetingDetect" in the user's own settings (never the demo suite); true unless it holds
    // false. Read at every poll.
    static bool autoDetect();
    // The card preview: the environment variable PARLIO_ESSAI_CARTE set to "1" or "true",
    // read once. Then the application only shows the offer card, and starting notes hides it.
    static bool cardTrial();
    static bool cardTrialFrom(const QByteArray &value);

    // What the application sets: showing a finished meeting, asking for a sign-in.
    void setOpenMeeting(std::function<void(const QUuid &)> open);
    void setRequireAccount(std::function<void()> require);
    // The parts the application plugs in once they exist.
    void setParticipants(MeetingParts::Participants participants);
    void setLiveTranscript(LiveTranscript::Factory live);
    void setProcessor(MeetingParts::Processor processor);

    // Starts the 2 s detection poll; once.
    void startWatching();
    bool watching() const { return pollRun_ > 0; }

    const MeetingPhase &currentPhase() const { return phase_; }
    // The card preview and the panel set the phase directly.
    void setPhase(MeetingPhase phase);
    bool recording() const { return phase_.kind == MeetingPhase::Kind::recording; }
    // A start waits for its microphone to open.
    bool opening() const { return opening_; }
    // From the moment a start is accepted (its microphone still opening) until the recording
    // stops: the other participants are recorded from what the computer plays, and the
    // monitor of a muted output records silence, so nothing may mute the output meanwhile.
    bool needsSound() const { return opening_ || recording(); }
    // The meeting being recorded, then the one being processed.
    const std::optional<Meeting> &current() const { return current_; }
    const QList<MeetingLine> &liveLineList() const { return liveLines_; }
    const std::optional<QString> &liveIssueText() const { return liveIssue_; }
    const std::optional<QString> &processingStepText() const { return processingStep_; }
    const QHash<QUuid, QString> &stepTexts() const { return steps_; }
    // The id of the call application the recording watches (set by an accepted offer).
    const std::optional<QString> &watchedCall() const { return callBundle_; }

    // Switch the live transcript of the current recording on and off.
    void startLive();
    void stopLive();

    // Runs the end-of-meeting work again on a stored meeting; nothing while it runs or when
    // the store no longer holds it.
    void retryMeeting(const QUuid &id);
    // Deletes a meeting with its recordings; the one being recorded is stopped first and
    // leaves nothing behind.
    void removeMeeting(const QUuid &id);
    void previewLive(QList<MeetingLine> lines, std::optional<QString> issue, bool on);
    // The recording clock and the processing step set straight, and nothing else (checks and
    // screens): no recording or work runs behind them.
    void previewElapsed(double seconds);
    void previewStep(std::optional<QString> step);

    // --- what QML sees ---
    QString phaseName() const { return phase_.name(); }
    QString promptAppName() const
    {
        return phase_.kind == MeetingPhase::Kind::prompt ? phase_.appName : QString();
    }
    QString promptAppPath() const
    {
        return phase_.kind == MeetingPhase::Kind::prompt ? phase_.appPath : QString();
    }
    QString doneMeetingId() const;
    QString failedMessage() const
    {
        return phase_.kind == MeetingPhase::Kind::failed ? phase_.message : QString();
    }
    double elapsed() const { return elapsed_; }
    QVariantList liveLinesForViews() const;
    QString liveIssueForViews() const { return liveIssue_.value_or(QString()); }
    bool liveOn() const { return liveOn_; }
    QString processingStepForViews() const { return processingStep_.value_or(QString()); }
    bool hasProcessingStep() const { return processingStep_.has_value(); }
    QVariantMap stepsForViews() const;
    bool liveWatching() const { return liveWatching_; }
    void setLiveWatching(bool watching);

    // Starts note-taking; the offer card and the menu pass empty texts (the offer names the
    // application). Nothing while recording or while a start opens its microphone.
    Q_INVOKABLE void start(const QString &appName, const QString &appPath);
    // The user turned the offer down: not offered again during this call.
    Q_INVOKABLE void dismiss();
    // Ends note-taking and starts the end-of-meeting work.
    Q_INVOKABLE void stop();
    Q_INVOKABLE void retry(const QString &meetingId);
    Q_INVOKABLE void deleteMeeting(const QString &meetingId);
    // Shows a finished meeting (the application's callback).
    Q_INVOKABLE void openMeeting(const QString &meetingId);
    // The panel hid the card of `phaseShown`: idle, when the phase is still that one.
    Q_INVOKABLE void hideShown(const QString &phaseShown);
    // Sets the live fields to the given values and nothing else (checks and screens).
    Q_INVOKABLE void previewLive(const QVariantList &lines, const QString &issue, bool on);

    // The note a meeting carries when the other participants could not be recorded.
    static QString participantsNote();
    // The failure shown when a report was made but the meetings file is not written this run
    // (its folder refused, or the file neither read nor set aside).
    static QString notKeptMessage();
    // The one shown when a report was made but the meetings file could not be written yet: the
    // report waits in memory and the file is written again (MeetingStore). Once written, the
    // report is announced as ready, while this is still shown.
    static QString keptInMemoryMessage();

Q_SIGNALS:
    void changed();
    // A start was accepted: needsSound() holds from now on, until the recording stops. An
    // output muted meanwhile (by a dictation under way) must be heard again at once.
    void soundNeeded();

private:
    double now() const;
    void schedulePoll();
    void tick();
    void tickRecording(double now);
    // The call applications holding the microphone, recording or corked (their user muted);
    // those recording when no list of the holders is plugged in.
    QSet<QString> callsHoldingMic() const;
    void scheduleClock(int run);
    void keepParticipantsOffset();
    QCoro::Task<> open(Meeting meeting);
    void begin(Meeting meeting, std::unique_ptr<MeetingMicrophone> mic);
    QCoro::Task<> startParticipants(std::shared_ptr<ParticipantsAudio> capture, QUuid id);
    void attachLiveTrack();
    QCoro::Task<> work(Meeting meeting, std::shared_ptr<ParticipantsAudio> capture,
        std::unique_ptr<LiveTranscript> live, double startedAt);
    QCoro::Task<> rework(Meeting meeting);
    MeetingProcessor::Progress progressFor(const QUuid &id);
    void setStep(const std::optional<QString> &text, const QUuid &id);
    void finished(Meeting meeting);
    void settle(const QUuid &id, MeetingPhase phase);
    // The report of `id` waits in memory: it is announced when the meetings file is written.
    void announceOnceWritten(const QUuid &id);
    void abandonRecording();
    // Stops the live transcript and forgets its lines and issue, without telling the views.
    void dropLive();
    void endOffer();

    MeetingParts parts_;
    std::function<void(const QUuid &)> openMeeting_;
    std::function<void()> requireAccount_;

    MeetingPhase phase_;
    double elapsed_ = 0;
    std::optional<Meeting> current_;
    QList<MeetingLine> liveLines_;
    std::optional<QString> liveIssue_;
    bool liveOn_ = false;
    std::optional<QString> processingStep_;
    QHash<QUuid, QString> steps_;
    bool liveWatching_ = false;

    // The poll and the clock run while their number is the one they were scheduled with.
    int pollRun_ = 0;
    int clockRun_ = 0;
    bool opening_ = false;
    std::unique_ptr<MeetingMicrophone> mic_;
    std::shared_ptr<ParticipantsAudio> system_;
    std::unique_ptr<LiveTranscript> live_;
    // Start of the current recording, seconds on the monotonic clock.
    double startedAt_ = 0;
    CallMemory memory_;
    std::optional<double> silentSince_;
    // The call application of the offer on screen or accepted; a manual start watches none.
    std::optional<QString> callBundle_;
    // Waits for the meetings file written again after a report it could not keep.
    QMetaObject::Connection keptWatch_;
};
