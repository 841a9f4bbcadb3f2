// The vocabulary hint and the filters that keep empty and invented transcripts out.
#include "audio/text_rules.h"
#include "audio/transcriber.h"

#include "platform/reset_registry.h"
#include "store/prefs.h"

#include <QRegularExpression>

#include <array>

namespace {

// What speech models write on silence, learned from subtitled videos; matched in lower case.
const std::array<QString, 7> &hallucinationPhrases()
{
    // The phrases are in lower case because onlyHallucinations lowers the text first. Matching is
    // by plain substring, so "sous-titrage" also matches inside a longer word.
    static const std::array<QString, 7> phrases{
        QStringLiteral("sous-titres réalisés par"),
        QStringLiteral("sous-titrage"),
        QStringLiteral("merci d'avoir regardé"),
        QStringLiteral("amara.org"),
        QStringLiteral("thanks for watching"),
        QStringLiteral("thank you for watching"),
        QStringLiteral("abonnez-vous"),
    };
    return phrases;
}

QStringList &screenNameSlot()
{
    // One function-local list for the whole process, shared by every caller; setScreenNames
    // replaces it wholesale.
    static QStringList names;
    return names;
}

} // namespace

const QStringList &Transcriber::screenNames()
{
    return screenNameSlot();
}

void Transcriber::setScreenNames(QStringList names)
{
    screenNameSlot() = std::move(names);
    // Registers a reset that empties the list again, keyed by the list's address.
    platform::resets::record(&screenNameSlot(), [] { screenNameSlot().clear(); });
}

QString Transcriber::vocabulary()
{
    // The stored list stays one entry as the user wrote it; only blank entries go.
    QStringList kept;
    // The user's vocabulary comes first, then the screen names. With vocabulary "Lyon" and names
    // {"  ", "Paris"}, the blank entry is dropped and the result is "Lyon, Paris".
    for (const QString &entry : QStringList{Prefs::vocabulary()} + screenNames()) {
        if (!entry.trimmed().isEmpty())
            kept << entry;
    }
    return kept.join(QStringLiteral(", "));
}

platform::Outcome<QString, TranscriberFailure> Transcriber::clean(const QString &text)
{
    const QString trimmed = text.trimmed();
    // Trimming first makes text that is only whitespace Empty without the sentence scan.
    if (trimmed.isEmpty() || onlyHallucinations(trimmed))
        return TranscriberFailure::empty();
    return trimmed;
}

bool Transcriber::onlyHallucinations(const QString &text)
{
    static const QRegularExpression afterSentence(QStringLiteral("(?<=[.!?…])\\s+"));
    static const QRegularExpression lineBreak(QStringLiteral("\\R"));
    QString lowered = text.toLower();
    // Breaks the text at whitespace after ., !, ? or … and at line breaks. "Merci. Thanks for
    // watching!" gives "merci." and "thanks for watching!"; the first holds no phrase, so the
    // result is false.
    lowered.replace(afterSentence, QStringLiteral("\n"));
    bool anySentence = false;
    for (const QString &sentence : lowered.split(lineBreak)) {
        // Sentences that TextRules::normalize reduces to nothing are skipped and do not count as
        // sentences.
        if (TextRules::normalize(sentence).isEmpty())
            continue;
        anySentence = true;
        bool invented = false;
        for (const QString &phrase : hallucinationPhrases())
            invented = invented || sentence.contains(phrase);
        if (!invented)
            return false;
    }
    // Text in which no sentence counted gives false.
    return anySentence;
}
