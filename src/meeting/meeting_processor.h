#pragma once

#include "meeting/live_record.h"
#include "meeting/meeting.h"

#include "audio/relay/relay.h"
#include "platform/outcome.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>

// Why a summary could not be written: the relay's last failure, or none when a wait
// between two requests was given up.
struct SummaryFailure {
    std::optional<RelayFailure> relay;

    bool operator==(const SummaryFailure &) const = default;
};

// The work done on a meeting's transcript after it was recorded. Plain functions, no state.
class MeetingProcessor {
public:
    MeetingProcessor() = delete;

    // The lines sorted by time (equal times keep their order) without the "Toi" lines that
    // only repeat, through the user's microphone, what the loudspeaker played: a "Toi" line is
    // dropped when more than half of its keys (pairs of neighbouring words, or the words of a
    // text of one or two) occur among the other speakers' lines from 5 s before it to 5 s
    // after its turn (up to the next "Toi" line, at most 45 s). Not idempotent — dropping a
    // line lengthens the turn before it — so a transcript is filtered once, when it is made.
    // Pure; any thread.
    static QList<MeetingLine> withoutEcho(const QList<MeetingLine> &lines);

    // Shows a step of the summary to the user; none clears it.
    using Progress = std::function<void(std::optional<QString>)>;

    // --- the transcript at the end of a meeting ---

    // The meeting's two recordings (in MeetingStore::dir(), named after its id) turned into
    // its timed transcript — the microphone as "Toi" from the meeting's start, the other
    // participants as "Participants" from `systemOffset` s, only when `hasSystem` —, each
    // recording transcribed whole, or, where `live` covered it, its live lines kept and only
    // the gaps transcribed; the user's echo of the loudspeaker removed; then summarised and
    // completed, or failed with the note that says why. Notes this work wrote on an earlier
    // run are dropped first; a remark from elsewhere stays after the new reason. Never
    // throws, saves nothing; gap extracts live in a private folder of the run, removed at
    // its end. Main thread; `progress` is called there.
    static QCoro::Task<Meeting> process(Meeting meeting, double systemOffset, bool hasSystem,
        std::optional<LiveRecord> live, MeetingProcessor::Progress progress);

    // The beginnings of the notes process() writes (and of the meetings file's note on a
    // meeting cut short): a note line that starts with one is dropped when it runs again.
    static const QStringList &staleNotePrefixes();

    // --- the summary ---

    // Sends one request (instructions, text) and gives the model's answer.
    using Ask = std::function<QCoro::Task<Relay::Result<QString>>(QString system, QString text)>;
    // Waits that long; false when the wait was given up.
    using Pause = std::function<QCoro::Task<bool>(std::chrono::nanoseconds)>;
    using SummaryOutcome = platform::Outcome<QString, SummaryFailure>;

    // Estimated model tokens one request may carry.
    static constexpr qint64 summaryBudget = 4500;
    // Between two requests of one summary, and before a busy service is asked again.
    static constexpr std::chrono::seconds summaryPause{61};
    // Most points kept per list and characters per text of an answer, so that an answer
    // without end cannot swell the meetings file and the pages.
    static constexpr qsizetype maxPoints = 100;
    static constexpr qsizetype maxCharacters = 10'000;

    // One line per transcript line: "[mm:ss] who : text".
    static QStringList summaryInput(const QList<MeetingLine> &lines);
    // Characters (user-perceived) divided by 3.5, rounded up.
    static qint64 sizeEstimate(const QString &text);
    // Consecutive lines grouped so that each group's estimate (each line counted with its
    // line feed) stays within `budget`; a line above it alone makes a group. Never splits a
    // line; no lines give no groups.
    static QList<QStringList> blocks(const QStringList &lines, qint64 budget);

    // The model's answer for the whole transcript: sent whole when it fits the budget, else
    // part by part (one pause before each part after the first) and merged; a busy service
    // is asked again after a pause (three times at most), a request refused as too long is
    // split in halves. `progress` tells each step and is cleared at the end.
    static QCoro::Task<SummaryOutcome> summarize(QStringList lines, Progress progress, Ask ask, Pause pause);

    // The real request: a JSON text request to the relay for the strong model.
    static QCoro::Task<Relay::Result<QString>> relayAsk(QString system, QString text);
    // The real pause, on the shared timeline; given up (false) when `owner` was given and is
    // gone by the end of it.
    static Pause realPause(QPointer<QObject> owner = {});

    // Fills the meeting from the summary's outcome: title, points, decisions and actions with
    // status "done", or status "failed" with the note that says why (the earlier summary and
    // the transcript stay).
    static void complete(Meeting &meeting, const SummaryOutcome &outcome);

    // The instructions sent, word for word.
    static QString singlePrompt();
    static QString partPrompt(qsizetype part, qsizetype parts);
    static QString mergePrompt();
    // The text of the merge request for these partial answers.
    static QString mergeText(const QStringList &partials);
};
