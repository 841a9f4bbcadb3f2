/*
 * Flags translation requests about a copy: the text must pass the strict command test and its
 * normalized form must contain "tradu" or "translat".
 */
#include "app/commands/transformer.h"

#include "audio/text_rules.h"

bool Transformer::isTranslation(const QString &text)
{
    if (!looksLikeCommand(text, true))
        return false;
    const QString plain = TextRules::normalize(text);
    return plain.contains(u"tradu") || plain.contains(u"translat");
}
