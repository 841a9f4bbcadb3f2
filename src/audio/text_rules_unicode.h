#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Unicode helpers shared by the text rules and the voice commands: folding without a locale,
// word splitting by character class and user-perceived characters.
namespace text_rules {

// Composed form (NFC), the form every comparison works on.
QString composed(const QString &text);

// Lower case and accents removed (canonical decomposition, non-spacing marks dropped).
QString foldCaseAndAccents(const QString &text);

// Case- and accent-folded text with, for each of its UTF-16 units, the range of the source
// text it came from, so that a match found in the folded text can be mapped back.
struct FoldedText {
    QString text;
    QList<qsizetype> sourceStart; // per unit of `text`
    QList<qsizetype> sourceEnd; // per unit of `text`, exclusive
};
FoldedText foldForSearch(const QString &text);
// The folded form of a search key, folded exactly as foldForSearch() folds a text.
QString foldKey(const QString &text);

// The pieces of `text` between runs of characters that are not letters, marks or numbers
// (or, with `marks` false, not letters or numbers); empty pieces dropped.
QStringList alphanumericWords(const QString &text, bool marks = true);

// Whether the user-perceived character that starts at `position` (or ends just before it,
// for characterBeforeIsWordPart) is a letter or a number. Out of range: false.
bool characterAtIsWordPart(const QString &text, qsizetype position);
bool characterBeforeIsWordPart(const QString &text, qsizetype position);

// The boundary of user-perceived characters at or after `position`.
qsizetype characterBoundaryAtOrAfter(const QString &text, qsizetype position);

// The number of user-perceived characters of `text`.
qsizetype characterCount(const QString &text);
// The first `count` user-perceived characters of `text` (all of it when shorter).
QString leftCharacters(const QString &text, qsizetype count);

// Trimming of spaces and tabs only: line breaks stay.
QString trimBlanks(const QString &text);

} // namespace text_rules
