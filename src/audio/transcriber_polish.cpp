// The clean-up and translation of a dictation by the relay's fast model, and the checks
// that keep a bad answer from being pasted.
#include "audio/relay/relay.h"
#include "audio/text_rules.h"
#include "audio/text_rules_unicode.h"
#include "audio/transcriber.h"

#include "store/prefs.h"

namespace {

using Polished = Transcriber::Polished;

// The notice used whenever a translation was asked for but the original text is pasted.
const QString untranslated = QStringLiteral("Traduction impossible, texte d'origine collé");
// This computer's own backend has no language model to translate with.
const QString needsHostedService
    = QStringLiteral("Traduction : il faut le service hébergé, texte d'origine collé");

// Counts the pieces between single spaces, so repeated spaces add no words; tabs and line breaks
// do not split words.
int wordCount(const QString &text)
{
    int words = 0;
    for (const QString &piece : text.split(u' ')) {
        if (!piece.isEmpty())
            ++words;
    }
    return words;
}

QString tidied(QString text, const QString &raw, bool translating)
{
    // Turns the non-breaking hyphen (U+2011) and the narrow no-break space (U+202F) into a plain
    // hyphen and a plain space.
    text.replace(QChar(0x2011), u'-');
    text.replace(QChar(0x202F), u' ');
    text = text.trimmed();
    // Strips the <dictee> tags that cleanupMessage wraps around the raw text, in case the model
    // repeats them. The text is trimmed again afterwards, because the tags may have sat on their
    // own lines.
    text.remove(QStringLiteral("<dictee>"));
    text.remove(QStringLiteral("</dictee>"));
    text = text.trimmed();
    // When translating, paragraphs that repeat the source are dropped, because the prompt asks for
    // the translation alone.
    if (translating)
        text = TextRules::dropSourceParagraphs(text, raw);
    return TextRules::tidyLists(text);
}

Polished fallBack(const QString &raw, bool translating)
{
    // The raw text with snippets applied. The notice appears only when a translation was asked
    // for; a failed clean-up is not reported.
    return {TextRules::applySnippets(raw), translating ? std::optional(untranslated) : std::nullopt};
}

Polished afterFailure(const RelayFailure &failure, const QString &raw, bool translating)
{
    switch (failure.kind) {
    // Both branches carry a notice, so the user knows the text was not processed.
    case RelayFailure::Kind::Busy:
        return {TextRules::applySnippets(raw),
            translating ? QStringLiteral("Nimbo est très demandé, texte non traduit collé")
                        : QStringLiteral("Nimbo est très demandé, texte brut collé")};
    case RelayFailure::Kind::DailyLimit:
        // The daily limit is reported whether or not a translation was asked for.
        return {TextRules::applySnippets(raw), QStringLiteral("Limite du jour atteinte")};
    case RelayFailure::Kind::HostedOnly:
        // The clean-up is a nicety the text does without; a translation the user asked for
        // is said to need the hosted service, which no second try would change.
        return {
            TextRules::applySnippets(raw), translating ? std::optional(needsHostedService) : std::nullopt};
    default:
        // Any other relay failure pastes the raw text, with a notice only when translating.
        return fallBack(raw, translating);
    }
}

// The answer as it will be pasted, or what is pasted instead when it fails a check.
Polished checked(const QString &answer, const QString &raw, bool translating)
{
    const QString out = tidied(answer, raw, translating);
    if (out.isEmpty())
        return fallBack(raw, translating);
    const auto rawLength = text_rules::characterCount(raw);
    const auto outLength = text_rules::characterCount(out);
    // Example: a raw text of 100 characters and an answer of 150 give a ratio of 1.5. That is
    // above 1.4, so the raw text is pasted when cleaning up. It is within 2.5, so the answer is
    // kept when translating. The rawLength == 0 branch avoids dividing by zero, and raw texts
    // under 20 characters skip the check.
    const double ratio
        = rawLength == 0 ? static_cast<double>(outLength) : static_cast<double>(outLength) / rawLength;
    const double low = translating ? 0.3 : 0.4;
    const double high = translating ? 2.5 : 1.4;
    if (rawLength >= 20 && (ratio < low || ratio > high))
        return fallBack(raw, translating);
    // A translation equal to the raw text after normalizing was not translated. This is checked
    // only from four words up, since short phrases can read the same in both languages.
    if (translating && wordCount(raw) >= 4 && TextRules::normalize(out) == TextRules::normalize(raw))
        return {TextRules::applySnippets(raw), untranslated};
    // A clean-up that TextRules::numbersKept rejects is dropped silently and the raw text is
    // pasted.
    if (!translating && !TextRules::numbersKept(out, raw))
        return {TextRules::applySnippets(raw), std::nullopt};
    return {TextRules::applySnippets(out), std::nullopt};
}

} // namespace

QCoro::Task<Transcriber::Polished> Transcriber::polishReporting(QString raw, AppKind kind, QString target)
{
    // An exact snippet match is pasted as it is, with no relay call.
    if (const std::optional<QString> snippet = TextRules::snippetMatch(raw))
        co_return Polished{*snippet, std::nullopt};

    const bool translating = !target.isEmpty();
    const QString level = Prefs::cleanupLevel();
    // With clean-up set to "none", or a raw text under 4 characters, nothing is sent. A
    // translation is always sent, whatever the level.
    if (!translating && (level == u"none" || text_rules::characterCount(raw) < 4))
        co_return Polished{TextRules::applySnippets(raw), std::nullopt};

    // The light prompt applies only without translation; a translation always uses the full rules.
    const bool light = level == u"light" && !translating;
    const QString languageName = translating ? Prefs::languageName(target).toLower() : QString();
    // The system prompt carries the style and vocabulary rules; the user message carries the raw
    // text inside its tags.
    const RelayTextBody body{cleanupPrompt(light, Prefs::style(kind), languageName, vocabulary()),
        cleanupMessage(raw), QStringLiteral("rapide"), std::nullopt, QStringLiteral("low")};

    QCoro::Task<Relay::Result<QString>> asking = Relay::ask(body, Relay::timeouts().cleanup);
    const Relay::Result<QString> answer = co_await std::move(asking);
    if (!answer.ok())
        co_return afterFailure(answer.failure(), raw, translating);
    co_return checked(answer.value(), raw, translating);
}
