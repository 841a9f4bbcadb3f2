#pragma once

#include <QDateTime>
#include <QHashFunctions>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTimeZone>
#include <QUuid>

#include <optional>

// One line of a meeting's transcript.
struct MeetingLine {
    double t = 0; // start, in seconds from the start of the meeting
    QString who; // "Toi" (the user's microphone) or "Participants"
    QString text;

    friend bool operator==(const MeetingLine &, const MeetingLine &) = default;
};

// One action item of a meeting's summary.
struct MeetingAction {
    QString who; // "Toi", a participant's first name, or "Participants"
    QString what;
    bool done = false; // ticked off by the user

    friend bool operator==(const MeetingAction &, const MeetingAction &) = default;
};

size_t qHash(const MeetingLine &line, size_t seed = 0) noexcept;
size_t qHash(const MeetingAction &action, size_t seed = 0) noexcept;

// One meeting: when and where it happened, how far the work after it got, its summary and
// its timed transcript. One element of "meetings.json".
struct Meeting {
    QUuid id = QUuid::createUuid();
    // The moment note-taking started, in seconds since 2001-01-01 00:00:00 UTC, kept as the
    // file has it so that a record read and written back keeps every digit.
    double date = 0;
    double seconds = 0; // length; 0 while recording
    QString appName; // the call application's name; may be empty
    QString appPath; // where that application lives (for its icon); may be empty
    QString status; // "recording", "processing", "done" or "failed"
    QString title; // written by the summary; empty until then
    QStringList summary;
    QStringList decisions;
    QList<MeetingAction> actions;
    QList<MeetingLine> lines; // in time order
    std::optional<QString> note; // why it failed, or a warning
    // How far into the meeting the other participants' recording begins, in seconds: kept so
    // that running the work again places their lines where the first run did. Written only
    // when not 0; files without it read 0.
    double systemOffset = 0;

    friend bool operator==(const Meeting &, const Meeting &) = default;

    QDateTime started() const;
    void setStarted(const QDateTime &moment);

    // The title, or "Réunion " with "sur <application>" when it has none yet.
    QString displayTitle() const;
    // The report (title, date line, summary, decisions, actions) and the timed transcript,
    // as the hub shows, copies and exports them; the date is told in `zone`.
    QString markdown(const QTimeZone &zone = QTimeZone::systemTimeZone()) const;
    QString transcriptMarkdown(const QTimeZone &zone = QTimeZone::systemTimeZone()) const;

    // The text form of an id in the file and in the recordings' names: upper-case, hyphenated.
    static QString idText(const QUuid &id);
    // Only the 36-character hyphenated form, in either case; anything else is no id.
    static std::optional<QUuid> parseId(const QString &text);
};

// A time from the start of a meeting as "[mm:ss]": whole seconds (the fraction dropped), the
// minutes not limited to two digits. Negative and absurd times are brought into [0, 10^7] s.
QString meetingClock(double seconds);

// Every word begins with a capital and goes on in lower case, as the meetings' French dates
// are shown: "mardi 3 juin à 14:05" → "Mardi 3 Juin À 14:05".
QString capitalisedWords(const QString &text);

// Statuses of a meeting.
namespace meeting_status {
inline const QString recording = QStringLiteral("recording");
inline const QString processing = QStringLiteral("processing");
inline const QString done = QStringLiteral("done");
inline const QString failed = QStringLiteral("failed");
} // namespace meeting_status
