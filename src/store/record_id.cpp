/*
 * Accepts a record id only in its 36-character hyphenated shape, checking each character before
 * QUuid parses it.
 */
#include "store/record_id.h"

std::optional<QUuid> parseRecordId(const QString &text)
{
    if (text.size() != 36)
        return std::nullopt;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Hyphens belong at positions 8, 13, 18 and 23, the 8-4-4-4-12 grouping. Every other
        // position must be a hex digit of either case.
        const bool hyphenPlace = i == 8 || i == 13 || i == 18 || i == 23;
        const bool hex = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
        if (hyphenPlace ? c != u'-' : !hex)
            return std::nullopt;
    }
    return QUuid::fromString(text);
}
