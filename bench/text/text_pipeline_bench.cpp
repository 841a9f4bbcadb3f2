// The text work of one dictation, end to end, on a 200-word dictation with 50 snippets and a
// 300-word vocabulary: the Enter command, the spoken-command test, the whole-dictation
// snippet, the snippets inside it, the vocabulary words it contains (compared loosely, as the
// clean-up's checks compare), the numbers rule against the raw text, the list tidying and
// the repeated-source test of a translation.
#include "app/commands/transformer.h"
#include "audio/text_rules.h"

#include <QSet>
#include <QStringList>

#include <benchmark/benchmark.h>

namespace {

// Twenty words cycled through the 200-word dictation, with punctuation left attached for the
// normalisation to strip.
const QStringList sentenceWords = {
    QStringLiteral("Bonjour"),
    QStringLiteral("Camille,"),
    QStringLiteral("je"),
    QStringLiteral("te"),
    QStringLiteral("confirme"),
    QStringLiteral("le"),
    QStringLiteral("rendez-vous"),
    QStringLiteral("de"),
    QStringLiteral("demain"),
    QStringLiteral("à"),
    QStringLiteral("10"),
    QStringLiteral("heures"),
    QStringLiteral("dans"),
    QStringLiteral("la"),
    QStringLiteral("salle"),
    QStringLiteral("du"),
    QStringLiteral("deuxième"),
    QStringLiteral("étage"),
    QStringLiteral("avec"),
    QStringLiteral("l'équipe."),
};

QString dictation()
{
    QStringList words;
    for (int i = 0; i < 200; ++i)
        words.append(i % 37 == 5 ? QStringLiteral("signature pro%1").arg(i % 50)
                                 : sentenceWords.at(i % sentenceWords.size()));
    // The dictation ends with the spoken Enter command, so strippingEnterCommand has something to
    // remove.
    return words.join(u' ') + QStringLiteral(", appuie sur entrée.");
}

QList<Snippet> snippets()
{
    QList<Snippet> list;
    for (int i = 0; i < 50; ++i)
        list.append(Snippet::make(
            QStringLiteral("signature pro%1").arg(i), QStringLiteral("Texte enregistré numéro %1").arg(i)));
    return list;
}

QStringList vocabulary()
{
    QStringList words;
    for (int i = 0; i < 300; ++i)
        words.append(QStringLiteral("Nom%1ée").arg(i));
    words.append(QStringLiteral("Camille"));
    return words;
}

void BM_TextPipeline(benchmark::State &state)
{
    const QString said = dictation();
    const QList<Snippet> stored = snippets();
    const QStringList words = vocabulary();
    for (auto _ : state) {
        const TextRules::EnterCommand enter = TextRules::strippingEnterCommand(said);
        const bool command = Transformer::looksLikeCommand(enter.text, true);
        const std::optional<QString> whole = TextRules::snippetMatch(enter.text, stored);
        // value_or takes an already computed argument, so applySnippets runs on every iteration
        // even when a whole-dictation snippet matched.
        const QString text = whole.value_or(TextRules::applySnippets(enter.text, stored));

        const QStringList spoken = TextRules::normalize(text).split(u' ');
        // The set is built once per iteration, so each of the 301 vocabulary checks is a hash
        // lookup rather than a scan of about 200 words.
        const QSet<QString> spokenSet(spoken.begin(), spoken.end());
        int known = 0;
        for (const QString &word : words)
            known += spokenSet.contains(TextRules::normalize(word)) ? 1 : 0;

        // The transformed text is checked against the raw dictation, which still holds the Enter
        // command and the snippet triggers.
        const bool kept = TextRules::numbersKept(text, said);
        const QString tidy = TextRules::tidyLists(text);
        const QString translated
            = TextRules::dropSourceParagraphs(tidy + QStringLiteral("\nHello team."), said);
        // Every result is passed to DoNotOptimize so that none of the steps can be optimised away.
        benchmark::DoNotOptimize(command);
        benchmark::DoNotOptimize(known);
        benchmark::DoNotOptimize(kept);
        benchmark::DoNotOptimize(translated);
    }
}
BENCHMARK(BM_TextPipeline)->Unit(benchmark::kMicrosecond);

void BM_ApplySnippets(benchmark::State &state)
{
    const QString said = dictation();
    const QList<Snippet> stored = snippets();
    for (auto _ : state)
        benchmark::DoNotOptimize(TextRules::applySnippets(said, stored));
}
BENCHMARK(BM_ApplySnippets)->Unit(benchmark::kMicrosecond);

void BM_LooksLikeCommand(benchmark::State &state)
{
    // The whole dictation is tested here, Enter command included, with false as the second
    // argument, while the pipeline above passes true.
    const QString said = dictation();
    for (auto _ : state)
        benchmark::DoNotOptimize(Transformer::looksLikeCommand(said, false));
}
BENCHMARK(BM_LooksLikeCommand)->Unit(benchmark::kMicrosecond);

} // namespace
