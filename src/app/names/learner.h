#pragma once

#include "platform/running_app.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <optional>
#include <utility>

// Learns the names the user corrects by hand right after a paste: finds the pasted text in
// the focused field of the target application, follows the field once a second while the
// user edits it, and when the user leaves it (or after 60 s) compares it with what was
// pasted. Corrected words that look like corrections of a pasted word are asked about to
// the relay's model; those it keeps are added to the "vocabulary" setting. Silent: every
// outcome is a log line, never a message. Main thread.
class Learner {
public:
    Learner() = delete;

    using Learned = std::function<void(QStringList)>;

    static constexpr std::chrono::milliseconds locateStep{500};
    static constexpr int locateTries = 4;
    static constexpr std::chrono::milliseconds followStep{1000};
    static constexpr qint64 followLimitMs = 60'000;

    // Called right after `pasted` was pasted into `app`; returns at once. A new paste ends
    // any observation in progress. `learned` runs later on the main thread with the words
    // newly added to the vocabulary, only when there is at least one.
    static void watch(const QString &pasted, const std::optional<platform::RunningApp> &app, Learned learned);

    // The part of `text` between `before` and `after`; nothing when `text` does not start
    // and end with them or they overlap.
    static std::optional<QString> region(const QString &text, const QString &before, const QString &after);
    // The corrected words worth asking about, at most 4.
    static QStringList candidates(const QString &pasted, const QString &edited, const QStringList &known);
    // The words the relay's model keeps for a personal dictionary; empty for any failure.
    static QCoro::Task<QStringList> classify(QStringList words);

    // The user's word list ("vocabulary", its default when unset), split at commas.
    static QStringList vocabulary();

    // --- the comparison's pieces ---
    // Runs of letters, numbers, apostrophes and hyphens.
    static QStringList words(const QString &text);
    // Word replaced by word, and two words merged into one, from the pasted to the edited.
    static QList<std::pair<QString, QString>> substitutions(
        const QStringList &pasted, const QStringList &edited);
    // 1 − edit distance / longer length, over user-perceived characters; 0 when one is empty.
    static double similarity(const QString &x, const QString &y);
    // The system prompt of the classification request.
    static QString classifyPrompt();
};
