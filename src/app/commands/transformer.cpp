/*
 * Decides whether a dictation is a command on text. It normalizes the text, strips polite endings
 * and lead-ins, vetoes a few word pairs, limits the word count and rejects a leading participle,
 * then matches openings, imperatives and infinitives from transformer_words. The helpers edit the
 * normalized string in place and report whether politeness was seen, which loosens the infinitive
 * rule for copied text.
 */
#include "app/commands/transformer.h"

#include "app/commands/transformer_words.h"
#include "audio/text_rules.h"
#include "audio/text_rules_unicode.h"

namespace {

using namespace transformer_words;

bool beginsWithWord(const QString &text, const QString &word)
{
    // This is a whole-word prefix: "ok" matches "ok" and "ok traduis" but not "okay".
    return text == word
        || (text.startsWith(word) && text.size() > word.size() && text.at(word.size()) == u' ');
}

// Removes the polite endings, each looked for once and in order; true when one went.
bool dropPoliteEndings(QString &normalized)
{
    bool polite = false;
    for (const QString &ending : politeEndings()) {
        const qsizetype length = ending.size() + 1;
        // An ending must follow a space and leave at least one character, so "merci" alone stays.
        // Because the list is walked only once, "traduis stp merci" loses only "merci".
        if (normalized.size() > length && normalized.endsWith(ending)
            && normalized.at(normalized.size() - length) == u' ') {
            normalized.chop(length);
            polite = true;
        }
    }
    return polite;
}

// Removes the lead-ins ("ok", "nimbo", "est-ce que tu peux", …) and an "ça" before an
// unambiguous imperative, pass after pass; true when a polite lead-in went.
bool dropLeadIns(QString &normalized)
{
    bool polite = false;
    for (;;) {
        bool removed = false;
        const QStringList &all = leadIns();
        // One pass can drop several lead-ins in list order, and passes repeat until none applies,
        // so "ok tu peux traduis" loses "ok" and then "tu peux".
        for (qsizetype i = 0; i < all.size(); ++i) {
            const QString &leadIn = all.at(i);
            if (!beginsWithWord(normalized, leadIn))
                continue;
            normalized = text_rules::trimBlanks(normalized.mid(leadIn.size()));
            removed = true;
            // The first politeLeadInCount entries are the polite ones.
            if (i < politeLeadInCount())
                polite = true;
        }
        const QStringList words = normalized.split(u' ', Qt::SkipEmptyParts);
        // "ca" is dropped only before a word of the unambiguous set, as in "ca traduis"; another
        // pass then runs.
        if (normalized.startsWith(QStringLiteral("ca ")) && words.size() >= 2
            && unambiguous().contains(words.at(1))) {
            normalized.remove(0, 3);
            continue;
        }
        if (!removed)
            return polite;
    }
}

bool isVetoed(const QString &first, const QString &second)
{
    const auto secondIs = [&](std::initializer_list<const char16_t *> words) {
        for (const char16_t *word : words) {
            if (second == QStringView(word))
                return true;
        }
        return false;
    };
    if (first.startsWith(QStringLiteral("repond")) && secondIs({u"moi", u"nous"}))
        return true;
    if (first == u"corrige" && secondIs({u"moi"}))
        return true;
    if (first == u"simplifie" && secondIs({u"toi", u"vous", u"moi"}))
        return true;
    if (first == u"traduit"
        && (secondIs({u"de", u"du", u"des", u"par"}) || (!second.isEmpty() && second.at(0).isNumber())))
        return true;
    return false;
}

bool startsWithAny(const QString &text, const QStringList &openings)
{
    for (const QString &opening : openings) {
        if (text.startsWith(opening))
            return true;
    }
    return false;
}

} // namespace

bool Transformer::looksLikeCommand(const QString &text, bool onCopied)
{
    const QString composed = text_rules::composed(text);
    QString normalized = TextRules::normalize(composed);
    if (normalized.isEmpty())
        return false;
    // The words as written, accents kept, for the participle test.
    const QStringList raw = text_rules::alphanumericWords(composed.toLower());

    bool polite = dropPoliteEndings(normalized);
    // Counted before the lead-ins go, so the word limits below include them.
    const qsizetype wordCount = normalized.split(u' ', Qt::SkipEmptyParts).size();
    polite = dropLeadIns(normalized) || polite;

    const QStringList words = normalized.split(u' ', Qt::SkipEmptyParts);
    if (words.isEmpty())
        return false;
    const QString &first = words.at(0);
    const QString second = words.size() > 1 ? words.at(1) : QString();

    if (isVetoed(first, second))
        return false;

    const bool reply = first.startsWith(QStringLiteral("repond")) && replyTargets().contains(second);
    if (reply ? wordCount > 80 : wordCount > (onCopied ? 15 : 40))
        return false;

    // "Résumé de la réunion" is a title, not an order: the first word left is a participle.
    const qsizetype leadWords = wordCount - words.size();
    if (leadWords >= 0 && leadWords < raw.size() && raw.at(leadWords).endsWith(u'\u00E9'))
        return false;

    // Fixed openings are tried before the imperative rules, so they pass even on a copy.
    if (startsWithAny(normalized, fixedOpenings()))
        return true;

    if (imperatives().contains(first)) {
        if (onCopied && first == u"explique")
            return false;
        // A resume* imperative followed by de, du, des or d is rejected.
        if (first.startsWith(QStringLiteral("resume")))
            return !(second == u"de" || second == u"du" || second == u"des" || second == u"d");
        return true;
    }

    if (infinitives().contains(first)) {
        if (!onCopied)
            return true;
        if (first == u"expliquer")
            return false;
        if (polite)
            return true;
        // On a copy without politeness, only a "traduire en" command of fewer than 7 words passes.
        if (first == u"traduire" && second == u"en")
            return wordCount < 7;
        return false;
    }

    if (onCopied)
        return false;
    return startsWithAny(normalized, looseOpenings());
}
