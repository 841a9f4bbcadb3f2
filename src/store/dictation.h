#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QUuid>

#include <optional>

// One dictation (successful, failed or cancelled), or one spoken command applied to text.
struct Dictation {
    QUuid id = QUuid::createUuid();
    QDateTime date;
    QString text;
    QString raw;
    double seconds = 0;
    QString appName;
    QString appPath;
    std::optional<QString> status; // absent or "ok", "dismissed", "failed"
    std::optional<QString> failure; // "plafond_jour" or the error's own text
    // True when the failure's cause lies on this computer (no model yet, a model still
    // downloading, the on-device engine failing, its own backend's limits) rather than with
    // the service: the history then shows the failure's own sentence, which says what to do.
    std::optional<bool> localCause;
    std::optional<QString> audio; // "<ID>.m4a" in the audio folder
    std::optional<QString> translated; // target language code
    std::optional<bool> note; // true: the text went to the notebook
    std::optional<QString> transform; // spoken instruction of a command
    std::optional<QDateTime> recovered;
    // Set on the records made from the older list of recent texts. Those texts were counted
    // by the version that wrote them, so the statistics never count such a record.
    std::optional<bool> migrated;

    friend bool operator==(const Dictation &, const Dictation &) = default;

    // Counts in statistics and word figures only when it succeeded.
    bool succeeded() const { return !status || *status == QStringLiteral("ok"); }
    bool isNote() const { return note.value_or(false); }
    // Whether the statistics count this record: it succeeded and is not a migrated one.
    bool counts() const { return succeeded() && !migrated.value_or(false); }
    // Maximal runs of non-white-space characters of `text`; 0 unless it succeeded.
    qsizetype words() const;

    // The one-line explanation shown for a cancelled or failed record: the daily limit with
    // its reset time, the failure's own sentence when its cause lies on this computer, an
    // answer that could not be used, a take in which nothing was heard, else "Le service n'a
    // pas répondu.".
    QString failedLabel(const QDateTime &now) const;
    // Whether the failure's cause lies on this computer: the record says so, or it was written
    // before records did and its failure is one of the sentences said of such causes then.
    bool failedOnThisComputer() const;
    // Failures of an answer that came but could not be used, kept in these words and shown
    // as they are: the label of any other failure says the service did not answer, which
    // would be untrue of them.
    static QString unreadableAnswerFailure() { return QStringLiteral("Réponse illisible du service"); }
    static QString oversizedAnswerFailure() { return QStringLiteral("Réponse trop longue du service"); }
    // The failure of a take in which nothing usable was heard (the engine answered with no
    // words, or only the phrases it makes up from silence), kept in these words: the row says
    // so, as the pill did, and not that the service did not answer.
    static QString nothingHeardFailure() { return QStringLiteral("Rien entendu"); }
    // When the service's daily limit, reached at `date`, starts again: the first
    // 00:00:00 UTC strictly after it.
    static QDateTime limitReset(const QDateTime &date);

    // JSON form of one record in "history.json". Optional fields that are absent are left
    // out; decoding fails when a required key is missing or any known key has the wrong type.
    // Encoding writes only what decoding reads back: a length that is not finite as 0, a date
    // beyond the few thousand years a date of the file reaches as the nearest one it reaches.
    QJsonObject toJson() const;
    static std::optional<Dictation> fromJson(const QJsonValue &value);
};

// Maximal runs of characters that are not white space (line breaks included).
qsizetype countWords(const QString &text);
