/*
 * Resolves snippets from the stored list or from a given one. A whole-dictation match compares
 * normalize() forms. Replacement inside a dictation searches a case- and accent-folded copy and
 * maps each hit back to source positions. Candidates are tried longest first, and an occurrence is
 * kept only at word boundaries and when it overlaps nothing already kept, so longer triggers win.
 */
#include "audio/text_rules.h"

#include "audio/text_rules_unicode.h"
#include "store/prefs.h"

#include <algorithm>

namespace {

struct Occurrence {
    qsizetype start;
    qsizetype end; // exclusive
    // Points into the caller's snippet list, which must outlive the splice.
    const QString *replacement;
};

bool overlapsAny(const QList<Occurrence> &accepted, qsizetype start, qsizetype end)
{
    // Ranges are half-open, so [0,3) and [3,5) touch without overlapping.
    return std::any_of(accepted.begin(), accepted.end(),
        [&](const Occurrence &other) { return start < other.end && other.start < end; });
}

} // namespace

std::optional<QString> TextRules::snippetMatch(const QString &text)
{
    return snippetMatch(text, Prefs::snippets());
}

std::optional<QString> TextRules::snippetMatch(const QString &text, const QList<Snippet> &snippets)
{
    const QString said = normalize(text);
    for (const Snippet &snippet : snippets) {
        if (snippet.trigger.isEmpty())
            continue;
        if (normalize(snippet.trigger) == said)
            return snippet.text;
    }
    return std::nullopt;
}

QString TextRules::applySnippets(const QString &text)
{
    return applySnippets(text, Prefs::snippets());
}

QString TextRules::applySnippets(const QString &text, const QList<Snippet> &snippets)
{
    struct Candidate {
        QString key; // the trigger as stored, folded
        qsizetype length; // in user-perceived characters
        const QString *replacement;
    };
    QList<Candidate> candidates;
    for (const Snippet &snippet : snippets) {
        if (text_rules::trimBlanks(snippet.trigger).isEmpty())
            continue;
        const QString key = text_rules::foldKey(snippet.trigger);
        if (key.isEmpty())
            continue; // only marks: it would match everywhere
        candidates.append({key, text_rules::characterCount(snippet.trigger), &snippet.text});
    }
    if (candidates.isEmpty())
        return text;
    // The sort is stable, so triggers of equal length keep their list order, and the earlier one
    // wins an overlap.
    std::stable_sort(candidates.begin(), candidates.end(),
        [](const Candidate &a, const Candidate &b) { return a.length > b.length; });

    // Searched in a folded copy; every hit is mapped back to the dictation's own characters.
    const text_rules::FoldedText folded = text_rules::foldForSearch(text);
    QList<Occurrence> accepted;
    for (const Candidate &candidate : std::as_const(candidates)) {
        qsizetype from = 0;
        for (;;) {
            const qsizetype hit = folded.text.indexOf(candidate.key, from);
            if (hit < 0)
                break;
            const qsizetype last = hit + candidate.key.size() - 1;
            // The next search starts after the whole hit, even a rejected one, so hits of one
            // trigger never overlap each other.
            from = hit + candidate.key.size();
            const qsizetype start = folded.sourceStart.at(hit);
            // Accents the folding dropped after the last letter belong to the occurrence.
            const qsizetype end = text_rules::characterBoundaryAtOrAfter(text, folded.sourceEnd.at(last));
            // A hit inside a word is skipped: "rdv" does not match in "rdvs", because the "s"
            // after it is a letter.
            if (text_rules::characterBeforeIsWordPart(text, start)
                || text_rules::characterAtIsWordPart(text, end))
                continue;
            if (overlapsAny(accepted, start, end))
                continue;
            accepted.append({start, end, candidate.replacement});
        }
    }
    if (accepted.isEmpty())
        return text;

    // Splicing needs source order. Text between occurrences is copied as it is, and replacement
    // texts are never searched, since every hit came from the original.
    std::sort(accepted.begin(), accepted.end(),
        [](const Occurrence &a, const Occurrence &b) { return a.start < b.start; });
    QString result;
    result.reserve(text.size());
    qsizetype copied = 0;
    for (const Occurrence &occurrence : std::as_const(accepted)) {
        result.append(QStringView(text).mid(copied, occurrence.start - copied));
        result.append(*occurrence.replacement);
        copied = occurrence.end;
    }
    result.append(QStringView(text).mid(copied));
    return result;
}
