#pragma once

#include <QDateTime>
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
    std::optional<QString> status;     // absent or "ok", "dismissed", "failed"
    std::optional<QString> failure;    // "plafond_jour" or the error's own text
    std::optional<QString> audio;      // "<ID>.m4a" in the audio folder
    std::optional<QString> translated; // target language code
    std::optional<bool> note;          // true: the text went to the notebook
    std::optional<QString> transform;  // spoken instruction of a command
    std::optional<QDateTime> recovered;

    friend bool operator==(const Dictation &, const Dictation &) = default;

    // Counts in statistics and word figures only when it succeeded.
    bool succeeded() const { return !status || *status == QStringLiteral("ok"); }
    bool isNote() const { return note.value_or(false); }
    // Maximal runs of non-white-space characters of `text`; 0 unless it succeeded.
    qsizetype words() const;
};

// Maximal runs of characters that are not white space (line breaks included).
qsizetype countWords(const QString &text);
