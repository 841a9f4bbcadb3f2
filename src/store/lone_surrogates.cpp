/*
 * Walks the UTF-16 units, stepping over each high surrogate followed directly by a low one, and
 * replaces every other surrogate unit with the replacement character.
 */
#include "store/lone_surrogates.h"

namespace lone_surrogates {

QString replaced(const QString &text)
{
    QString stored = text; // shared until a lone surrogate is met
    for (qsizetype i = 0; i < stored.size(); ++i) {
        const QChar c = stored.at(i);
        if (c.isHighSurrogate() && i + 1 < stored.size() && stored.at(i + 1).isLowSurrogate()) {
            ++i;
            continue;
        }
        if (c.isSurrogate())
            stored[i] = QChar(replacement);
    }
    return stored;
}

} // namespace lone_surrogates
