/*
 * Holds the word lists that the command rules match against. The words are written without accents
 * or hyphens, since they are compared with TextRules::normalize output. Each getter builds its
 * list once in a function-local static and returns a reference to it.
 */
#include "app/commands/transformer_words.h"

namespace transformer_words {

namespace {

QStringList list(std::initializer_list<const char16_t *> words)
{
    QStringList out;
    for (const char16_t *word : words)
        out.append(QString::fromUtf16(word));
    return out;
}

QSet<QString> set(std::initializer_list<const char16_t *> words)
{
    const QStringList all = list(words);
    // Duplicates collapse in the set; only membership matters.
    return QSet<QString>(all.begin(), all.end());
}

} // namespace

const QSet<QString> &imperatives()
{
    static const QSet<QString> words = set({u"traduis", u"traduit", u"traduie", u"traduiz", u"traduisez",
        u"translate", u"resume", u"resumez", u"reponds", u"repond", u"repondez", u"reformule", u"corrige",
        u"raccourcis", u"simplifie", u"reecris", u"explique"});
    return words;
}

const QSet<QString> &infinitives()
{
    static const QSet<QString> words = set({u"traduire", u"resumer", u"repondre", u"reformuler", u"corriger",
        u"raccourcir", u"simplifier", u"reecrire", u"expliquer"});
    return words;
}

const QSet<QString> &unambiguous()
{
    static const QSet<QString> words
        = set({u"traduis", u"traduisez", u"reponds", u"repondez", u"reformule", u"raccourcis", u"reecris"});
    return words;
}

const QSet<QString> &replyTargets()
{
    // Words accepted right after a repond* word to raise the word limit to 80.
    static const QSet<QString> words = set({u"lui", u"leur", u"a", u"au", u"aux", u"que", u"qu", u"oui",
        u"non", u"en", u"poliment", u"gentiment", u"simplement", u"brievement", u"rapidement", u"calmement"});
    return words;
}

const QStringList &politeEndings()
{
    static const QStringList words
        = list({u"s il te plait", u"s il vous plait", u"stp", u"svp", u"please", u"merci"});
    return words;
}

const QStringList &leadIns()
{
    // Order matters: dropLeadIns walks this list in order within each pass, and the first ten
    // entries count as polite.
    static const QStringList words = list({// polite
        u"est ce que tu peux", u"est ce que tu pourrais", u"tu peux", u"peux tu", u"tu pourrais",
        u"pourrais tu", u"s il te plait", u"stp", u"please", u"can you",
        // neutral
        u"nimbo", u"ok", u"alors", u"me", u"moi", u"m"});
    return words;
}

qsizetype politeLeadInCount()
{
    // This must equal the number of polite entries at the head of leadIns: ten, from "est ce que
    // tu peux" to "can you".
    return 10;
}

const QStringList &looseOpenings()
{
    // Matched as prefixes and tried only for selections, after every other rule.
    static const QStringList words = list({u"fais plus", u"fais le plus", u"fais court", u"rends",
        u"ameliore", u"met en", u"mets en", u"traduction"});
    return words;
}

const QStringList &fixedOpenings()
{
    // Matched as prefixes before the imperatives, so these pass even on a copy.
    static const QStringList words
        = list({u"mets le en", u"met le en", u"fais plus court", u"fais le plus court"});
    return words;
}

} // namespace transformer_words
